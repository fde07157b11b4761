#pragma once
// Drawing onto one SDL renderer (a window's or a software renderer on a surface): textured and
// plain quads with a colour, clip rectangles, and the uploads of sprite textures and glyphs,
// which it keeps while they are in use.
//
// Quads are given as four corners in target pixels (x right, y down): bottom-left,
// bottom-right, top-right, top-left of the picture. Axis-aligned quads are copied as
// rectangles; any other (rotated, squashed in perspective) is drawn as two triangles.
//
// A frame's draws are recorded between beginFrame() and endFrame() and played onto the
// renderer at endFrame(). Retained (a window): the frame is kept in a canvas texture and only
// the pixels where it differs from the last frame are drawn again; frameChanged() then tells
// whether there is anything new to present. Otherwise every draw is played onto the
// renderer's target.
//
// On a software renderer (offscreen frames) SDL blends a texture quickly only when it is
// copied at its own size without colour or alpha modulation; scaled or tinted copies take a
// generic path about ten times slower, with nearest-pixel sampling. There the context bakes
// such a quad first: a copy of the source resampled (bilinear) to the exact pixel size and
// tinted, kept while it is drawn, and then copied plainly. Whole text blocks are baked the
// same way (see TextDraw).

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/RenderBakeCache.h"
#include "engine/render/RenderCommandList.h"
#include "engine/render/RenderUploadCache.h"
#include "engine/paint/SpriteTexture.h"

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

    // Keep frames in a canvas texture and draw only what changed (see above).
    void setRetained(bool on);
    bool retained() const { return _retained; }
    // The canvas holding the last frame (retained only; null before the first frame).
    SDL_Texture* canvas() const { return _canvas; }
    glm::ivec2 canvasSize() const { return _canvasSize; }
    // Whether the last endFrame() changed the canvas (always true when not retained).
    bool frameChanged() const { return _frameChanged; }
    // The box around the pixels the last endFrame() drew (the whole target when not
    // retained), and how many pixels that was.
    PixelBox lastDrawn() const { return _lastDrawn; }
    int64_t drawnPixels() const { return _drawnPixels; }
    // The next frame is drawn whole (the canvas's content was lost).
    void invalidate() { _redrawAll = true; }

    // The uploaded copy of a texture (made on first use).
    SDL_Texture* texture(const SpriteTexture& texture);
    TextGlyphCache& glyphs();

    // Fills `area` (target pixels, origin top-left) with a colour, blending by its alpha;
    // `replace` writes the colour as it is.
    void fillRect(Rect area, glm::vec4 color, bool replace = false);
    // `source` is the rectangle of `texture` in its pixels from the top-left. With
    // `changingColor` (a colour that changes every frame, as particles fade) a software
    // target bakes only the size and applies the colour while copying.
    void quad(const SpriteTexture& texture, Rect source, const glm::vec2 corners[4], glm::vec4 color,
              bool changingColor = false);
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

    // Draws recorded in the current (or, after endFrame, the last) frame.
    int drawCalls() const { return _drawCalls; }
    // The last frame's draws as text (see RenderCommandList::write), all of them, also those
    // a retained frame did not need to draw again.
    void writeLastFrame(std::ostream& out) const;

    // What the current (after endFrame, the last) frame spent on pictures it showed for the
    // first time: painting recipes, uploading textures; and playing its draws onto the
    // renderer. Seconds; a window's frame statistics name them for the worst frame.
    struct FrameCost {
        double paint = 0, upload = 0, play = 0;
        int painted = 0, uploaded = 0;
    };
    const FrameCost& frameCost() const { return _cost; }
    void addPainting(double seconds, int count) {
        _cost.paint += seconds;
        _cost.painted += count;
    }

    // Whether this draws on a software renderer (and bakes, see above).
    bool software() const { return _software; }
    void setBaking(bool on) { _software = on; }
    // A texture made once per key while it keeps being drawn (software targets): `paint`
    // fills width x height straight-alpha ARGB pixels, top row first.
    using BakeKey = RenderBakeCache::Key;
    SDL_Texture* baked(const BakeKey& key, const std::function<void(uint32_t* argb)>& paint);
    // Copies an uploaded texture at its own size with its top-left corner at (x, y).
    void blit(SDL_Texture* texture, int x, int y, int width, int height);
    int bakedCount() const { return _bakes.count(); }

private:
    void applyClip();
    void bakedQuad(const SpriteTexture& texture, Rect source, PixelBox box, int flip, glm::vec4 color,
                   bool changingColor);
    void playRetained();
    bool ensureCanvas();

    SDL_Renderer* _renderer;
    RenderUploadCache _uploads;
    RenderBakeCache _bakes;
    std::unique_ptr<TextGlyphCache> _glyphs;
    std::vector<Rect> _clips;
    RenderCommandList _list, _previous;
    std::vector<RenderCommandList::Vertex> _scratch;
    SDL_Texture* _canvas = nullptr;
    glm::ivec2 _canvasSize{0};
    PixelBox _lastDrawn;
    int64_t _drawnPixels = 0;
    uint64_t _frame = 0;
    int _drawCalls = 0;
    FrameCost _cost;
    bool _software = false;
    bool _retained = false;
    bool _redrawAll = true;
    bool _frameChanged = false;
};

}  // namespace vantrel
