#pragma once
// Colours moved to paint/, the lowest room that draws with them.
#include "engine/paint/Color.h"
