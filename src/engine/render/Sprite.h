#pragma once
// Sprites moved to paint/: a sprite is a picture its recipe paints.
#include "engine/paint/Sprite.h"
