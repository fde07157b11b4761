#pragma once
// Bounds moved next to the colliders that use them.
#include "engine/physics/Bounds.h"
