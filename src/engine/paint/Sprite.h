#pragma once
// A sprite: a picture with a size in world units and a pivot, drawn by sprite renderers and
// interface images.
//
//   auto coin = Sprite::fromRecipe({128, 128}, [](Painter& p) {
//       p.fillCircle({64, 64}, 60, Paint::radial({52, 76}, 70, Colors::hex(0xFFE066), Colors::hex(0xF0A000)));
//   });                                   // 128 px at 100 px a unit: 1.28 x 1.28 world units
//
// A sprite is made either from pixels (a SpriteTexture, or a rectangle of one) or from a
// recipe: a drawing function that is painted again at the resolution the sprite is drawn at,
// so procedural art stays sharp when a tween scales it up. Pixel sprites drawn small use the
// texture's reduced copies.
//
// Units: `pixelSize` is the picture's size at scale 1; `size()` = pixelSize / pixelsPerUnit is
// its size in the world (and in canvas units, where a canvas's reference pixels per unit is
// 100). The pivot (0..1 from the bottom-left) is the point placed at the object's position.
// The border (left, bottom, right, top, in pixels) marks the corners that sliced drawing keeps
// unscaled.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/paint/Rect.h"
#include "engine/paint/SpriteTexture.h"

namespace vantrel {

class Painter;

class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    using Recipe = std::function<void(Painter&)>;

    static std::shared_ptr<Sprite> create(std::shared_ptr<SpriteTexture> texture, glm::vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, glm::vec4 border = glm::vec4(0.0f));
    // A rectangle of `texture` in pixels, origin at the texture's bottom-left (an atlas entry).
    static std::shared_ptr<Sprite> create(std::shared_ptr<SpriteTexture> texture, Rect rect, glm::vec2 pivot,
                                          float pixelsPerUnit = 100.0f, glm::vec4 border = glm::vec4(0.0f));
    // A picture painted by `recipe` on a Painter of `pixelSize` (see Painter.h). `maxScale`
    // bounds how far above its pixel size it is ever painted.
    static std::shared_ptr<Sprite> fromRecipe(glm::ivec2 pixelSize, Recipe recipe, glm::vec2 pivot = {0.5f, 0.5f},
                                              float pixelsPerUnit = 100.0f, glm::vec4 border = glm::vec4(0.0f),
                                              float maxScale = 4.0f);

    std::string name;

    glm::vec2 pixelSize() const { return {_rect.width, _rect.height}; }
    glm::vec2 size() const { return pixelSize() / _pixelsPerUnit; }
    glm::vec2 pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    glm::vec4 border() const { return _border; }
    bool isRecipe() const { return static_cast<bool>(_recipe); }

    // Where to sample when one pixel of the sprite covers `scale` screen pixels: the texture
    // and the sprite's rectangle on it in texture pixels from the top-left.
    struct Source {
        const SpriteTexture* texture = nullptr;
        float x = 0, y = 0, w = 0, h = 0;
        std::shared_ptr<const SpriteTexture> keep;  // holds a painting alive while it is drawn
    };
    Source source(float scale) const;
    // The picture at scale 1 (a recipe is painted on first call).
    std::shared_ptr<SpriteTexture> texture() const;

    // Paintings gathered to be made together. While a batch lives on a thread, source() on that
    // thread does not paint a recipe's missing painting: it lists it in the batch and gives a
    // source without a texture (drawn as nothing). paint() then makes every listed painting at
    // once, spread over the worker pool, and the next source() finds them made. A frame that
    // shows many new pictures (the first one) paints them on every core instead of one.
    class PaintBatch {
    public:
        PaintBatch();
        ~PaintBatch();
        PaintBatch(const PaintBatch&) = delete;
        PaintBatch& operator=(const PaintBatch&) = delete;

        bool empty() const { return _wanted.empty(); }
        // Paintings listed (a picture drawn twice in the frame counts twice).
        int size() const { return static_cast<int>(_wanted.size()); }
        // Paints what was listed (each painting once) and stops listing.
        void paint();

    private:
        friend class Sprite;
        PaintBatch* _outer = nullptr;
        bool _listing = true;
        std::vector<std::pair<std::shared_ptr<const Sprite>, int>> _wanted;
    };

private:
    Sprite() = default;
    // The painting at `step`, made now if missing; null when a batch on this thread lists it.
    // With the `scale` it is for, a painting a little smaller than `step` also serves.
    std::shared_ptr<SpriteTexture> paintedAt(int step, bool mayDefer, float scale = 0.0f) const;
    std::shared_ptr<SpriteTexture> paintAt(int step) const;
    std::vector<uint8_t> paintPixels(int step, glm::ivec2& size) const;
    void keepPainting(int step, std::shared_ptr<SpriteTexture> texture) const;

    std::shared_ptr<SpriteTexture> _texture;  // pixel sprites
    Rect _rect;                               // in pixels, origin bottom-left of the texture
    Recipe _recipe;
    float _maxScale = 4.0f;
    glm::vec2 _pivot{0.5f};
    float _pixelsPerUnit = 100.0f;
    glm::vec4 _border{0.0f};
    // Recipe paintings by scale step (scale = 2^(step/8)), with the frame each was last used.
    mutable std::map<int, std::pair<std::shared_ptr<SpriteTexture>, uint64_t>> _painted;
    mutable uint64_t _uses = 0;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace vantrel
