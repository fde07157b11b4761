#pragma once
// Drawing onto one SDL renderer (a window's or a software renderer on a surface): textured and
// plain quads with a colour, clip rectangles, and the uploads of sprite textures and glyphs,
// which it keeps while they are in use.
//
// Quads are given as four corners in target pixels (x right, y down): bottom-left,
// bottom-right, top-right, top-left of the picture. Axis-aligned quads are copied as
// rectangles; any other (rotated, squashed in perspective) is drawn as two triangles.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Camera.h"
#include "engine/SpriteTexture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace vantrel {

class TextGlyphCache;

class RenderContext {
public:
    // Draws onto `renderer`, which the caller owns and keeps alive longer than this context.
    explicit RenderContext(SDL_Renderer* renderer);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* sdl() const { return _renderer; }
    glm::ivec2 outputSize() const;

    void beginFrame();
    void endFrame();
    uint64_t frame() const { return _frame; }

    // The uploaded copy of a texture (made on first use).
    SDL_Texture* texture(const SpriteTexture& texture);
    TextGlyphCache& glyphs();

    // Fills `area` (target pixels, origin top-left) with a colour, blending by its alpha;
    // `replace` writes the colour as it is.
    void fillRect(Rect area, glm::vec4 color, bool replace = false);
    // `source` is the rectangle of `texture` in its pixels from the top-left.
    void quad(const SpriteTexture& texture, Rect source, const glm::vec2 corners[4], glm::vec4 color);
    void quad(const glm::vec2 corners[4], glm::vec4 color);
    // The same from an uploaded texture of `textureSize` pixels (glyph pages).
    void quad(SDL_Texture* texture, glm::ivec2 textureSize, Rect source, const glm::vec2 corners[4], glm::vec4 color);
    // Triangles with per-vertex positions (target pixels), texture coordinates (0..1) and colours.
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    void triangles(const SpriteTexture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices);

    // Clip rectangles (target pixels, origin top-left) nest: each one is cut to the previous.
    void pushClip(Rect r);
    void popClip();
    Rect clip() const;
    bool clipEmpty() const;

    int drawCalls() const { return _drawCalls; }

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
    };
    void applyClip();
    void evictUnused();

    SDL_Renderer* _renderer;
    std::unordered_map<uint64_t, Upload> _uploads;
    std::unique_ptr<TextGlyphCache> _glyphs;
    std::vector<Rect> _clips;
    uint64_t _frame = 0;
    int _drawCalls = 0;
};

}  // namespace vantrel
