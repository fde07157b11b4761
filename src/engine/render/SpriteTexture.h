#pragma once
// Sprite pixels moved to paint/ with the sprites.
#include "engine/paint/SpriteTexture.h"
