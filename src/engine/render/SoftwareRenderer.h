#pragma once
// Whether an SDL renderer draws in software (its textures are plain memory it blends from),
// as the offscreen renderer's does, rather than on a GPU.

#include <SDL.h>

namespace vantrel {

inline bool isSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace vantrel
