/*
 * Draws a scene into a memory surface through SDL's software renderer and hands the picture out as
 * RGBA bytes, a hash or a PNG file. The surface, the renderer on it and the render context are
 * made and destroyed together, and a resize replaces all three. render() must have run since the
 * last resize before a picture can be saved or captured. If SDL cannot make the renderer, the
 * object stays usable but render() does nothing.
 */
#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderPng.h"

namespace vantrel {

OffscreenRenderer::OffscreenRenderer(glm::ivec2 size) : _size(glm::max(size, glm::ivec2(1))) { open(); }

OffscreenRenderer::~OffscreenRenderer() { close(); }

// Expects _surface and _renderer to be null, as close() leaves them. pixels() relies on the
// ARGB8888 format chosen here.
void OffscreenRenderer::open() {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _size.x, _size.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        // SDL's error is read before the surface is freed, as a later SDL call could replace it.
        Debug::logError(std::string("Render: cannot make an offscreen renderer: ") + SDL_GetError());
        if (_surface) SDL_FreeSurface(_surface);
        _surface = nullptr;
        return;
    }
    _context = std::make_unique<RenderContext>(_renderer);
}

void OffscreenRenderer::close() {
    // Torn down in reverse order of creation: the context uses the renderer, and the renderer
    // draws into the surface.
    _context.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    _renderer = nullptr;
    _surface = nullptr;
}

void OffscreenRenderer::resize(glm::ivec2 size) {
    size = glm::max(size, glm::ivec2(1));
    // An unchanged size keeps the picture and frame count, but if open() failed before, the same
    // size tries again.
    if (size == _size && _renderer) return;
    close();
    _size = size;
    // The new surface holds no picture yet, so savePNG() and capture() refuse until the next
    // render().
    _frames = 0;
    open();
}

void OffscreenRenderer::render(Scene& scene) {
    if (!_context) return;
    RenderPass::render(scene, *_context);
    SDL_RenderPresent(_renderer);  // the software renderer flushes its queue into the surface here
    ++_frames;
    becomeCurrent();
}

// Returns tightly packed rows, top row first, or all zeros when there is no surface.
std::vector<uint8_t> OffscreenRenderer::pixels() const {
    std::vector<uint8_t> out(static_cast<size_t>(_size.x) * _size.y * 4, 0);
    if (!_surface) return out;
    SDL_LockSurface(_surface);
    for (int y = 0; y < _size.y; ++y) {
        // Rows are stepped by pitch, which may be larger than the width times 4.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch);
        for (int x = 0; x < _size.x; ++x) {
            uint32_t p = row[x];
            uint8_t* d = &out[(static_cast<size_t>(y) * _size.x + x) * 4];
            // Shifts work on the pixel's value, so byte order does not matter: 0xFF102030 becomes
            // 10 20 30 FF.
            d[0] = static_cast<uint8_t>(p >> 16);
            d[1] = static_cast<uint8_t>(p >> 8);
            d[2] = static_cast<uint8_t>(p);
            d[3] = static_cast<uint8_t>(p >> 24);
        }
    }
    SDL_UnlockSurface(_surface);
    return out;
}

// Each byte is mixed in by xor and multiply, wrapping at 64 bits, so order counts. The size is not
// mixed in: equal bytes in another shape hash the same.
uint64_t OffscreenRenderer::pixelHash() const {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : pixels()) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

bool OffscreenRenderer::savePNG(const std::string& path) const {
    if (!_surface || _frames == 0) return false;
    return writePNG(path, pixels(), _size);
}

// On false, rgba and size are left as they were.
bool OffscreenRenderer::capture(std::vector<uint8_t>& rgba, glm::ivec2& size) {
    if (!_surface || _frames == 0) return false;
    rgba = pixels();
    size = _size;
    return true;
}

// attach() is defined by the director (Engine.cpp), which owns the attached renderers.

bool writePNG(const std::string& path, const std::vector<uint8_t>& rgba, glm::ivec2 size) {
    // Widening to size_t before multiplying matters: 30000 by 30000 by 4 would overflow an int. A
    // longer buffer is accepted.
    if (size.x <= 0 || size.y <= 0 || rgba.size() < static_cast<size_t>(size.x) * size.y * 4) return false;
#ifdef VANTREL_HAVE_ZLIB
    std::string png;
    if (!encodePNG(rgba, size, png)) {
        Debug::logError("Screenshot: cannot compress " + path);
        return false;
    }
    if (!FileSystem::writeFileAtomic(path, png, nullptr, FileSystem::Durability::NoFlush)) {
        Debug::logError("Screenshot: cannot write " + path);
        return false;
    }
    return true;
#else
    // The surface borrows rgba's memory without copying, so rgba must outlive it; freeing the
    // surface leaves the bytes alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size.x, size.y, 32,
                                                        size.x * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Debug::logError(std::string("Screenshot: ") + SDL_GetError());
        return false;
    }
    // Written beside the target and then renamed, so a failed save does not leave a half-written
    // file at path.
    std::string tmp = path + ".tmp";
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        Debug::logError("Screenshot: cannot write " + path + ": " + (ok ? ec.message() : std::string(IMG_GetError())));
        // The message is logged first because this call overwrites ec.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
#endif
}

}  // namespace vantrel
