#pragma once
// Bilinear resampling of a rectangle of a sprite texture to an exact pixel size, tinted, for
// the software renderer's baked quads (whose own scaling samples the nearest pixel and is
// slow when it tints).
//
//   resampleBilinear(texture, source, bounds, width, height, flip, tint, out)
//       fills width x height straight-alpha ARGB pixels (top row first) from `source` (texture
//       pixels from the top-left); sampling stays inside `bounds`, the whole picture's
//       rectangle when `source` is a part of it. `flip` holds SDL_RendererFlip bits.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/paint/Rect.h"

namespace vantrel {

class SpriteTexture;

void resampleBilinear(const SpriteTexture& texture, Rect source, Rect bounds, int width, int height, int flip,
                      glm::u8vec4 tint, uint32_t* out);

}  // namespace vantrel
