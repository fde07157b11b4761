#pragma once
// Fonts moved to paint/, which draws text into pictures.
#include "engine/paint/TextFont.h"
