#pragma once
// Painter: antialiased vector drawing into an RGBA picture that becomes a sprite. All the
// game's art (loot, platforms, crates, icons, buttons, panels) is drawn with it.
//
// Coordinates: the Painter's units are pixels of the picture at scale 1, x right, y UP, origin
// at the bottom-left corner, pixel centres at +0.5. A Painter made with a scale paints the
// same drawing at more (or fewer) pixels; recipes of Sprite::fromRecipe are called that way,
// so always draw in the Painter's units and never in device pixels.
//
// Drawing happens in call order, each shape over the ones before (source-over). A typical
// recipe: shadow first, then the body, then highlights and outline, then the label.
//
//   auto gem = Sprite::fromRecipe({128, 128}, [](Painter& p) {
//       Path body = Path::roundedPolygon(Path::regularPoints({64, 66}, 54, 6), 10);
//       p.shadow(body, Colors::withAlpha(Colors::black, 0.35f), {0, -5}, 8);
//       p.fill(body, Paint::linear({0, 12}, {0, 120}, Colors::hex(0x7B2FF7), Colors::hex(0xC490FF)));
//       p.fill(Path::ellipse({50, 92}, {22, 10}), Colors::withAlpha(Colors::white, 0.35f));
//       p.outline(body, Colors::hex(0x3A0E80), 4);
//       p.text("7", {64, 62}, 56, Colors::white, {0.5f, 0.5f}, FontStyle::Bold, 5, Colors::hex(0x3A0E80));
//   });
//
// Shapes (see PainterPath.h): rect, roundedRect, circle, ellipse, ring, polygon,
// roundedPolygon, regularPolygon, star, and free paths with lines, quadratic and cubic curves
// and arcs. Paints (PainterPaint.h): colours, linear and radial gradients.
//
//   fill(path, paint)                 the inside of the path
//   stroke(path, paint, width)        a line of `width` centred on the outline (round joins)
//   outline(path, paint, width)       a band of `width` just outside the shape (a sticker edge)
//   shadow(path, colour, offset, blur) a soft copy of the shape, shifted; blur 0 is sharp,
//                                     offset {0, 0} with a bright colour makes a glow
//   text(...)                         a line of DejaVu Sans, placed by its ink box
//   image(texture, rect)              a picture scaled into a rectangle
//   clear(paint)                      replaces every pixel
//
// save()/restore() keep the transform (translate, rotate, scale) and the opacity. Gradients
// are given in the coordinates current when the call is made.

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/paint/Rect.h"
#include "engine/paint/PainterPaint.h"
#include "engine/paint/PainterPath.h"
#include "engine/paint/Color.h"
#include "engine/paint/Sprite.h"
#include "engine/paint/SpriteTexture.h"
#include "engine/paint/TextFont.h"

namespace vantrel {

namespace raster {
struct Mask;
}

class Painter {
public:
    // A transparent picture of width x height units, painted at `scale` pixels per unit.
    Painter(int width, int height, float scale = 1.0f);

    int width() const { return _width; }
    int height() const { return _height; }
    float pixelScale() const { return _scale; }
    int pixelWidth() const { return _pw; }
    int pixelHeight() const { return _ph; }

    // State.
    Painter& save();
    Painter& restore();
    Painter& translate(glm::vec2 by);
    Painter& rotate(float degrees);  // counter-clockwise about the current origin
    Painter& scale(glm::vec2 by);
    Painter& scale(float by) { return scale(glm::vec2(by)); }
    // Multiplies the alpha of everything drawn until restore().
    Painter& setOpacity(float opacity);

    // Drawing.
    Painter& fill(const Path& path, const Paint& paint);
    Painter& stroke(const Path& path, const Paint& paint, float width);
    Painter& outline(const Path& path, const Paint& paint, float width);
    Painter& shadow(const Path& path, Color color, glm::vec2 offset = {0.0f, -4.0f}, float blur = 6.0f);
    // A line of text of font size `size` units. `anchor` picks the point of the text's ink box
    // that lands on `at` ({0.5, 0.5}: centred; {0, 0}: bottom-left). With outlineWidth > 0 the
    // letters get an edge of that many units in `outlineColor`.
    Painter& text(std::string_view utf8, glm::vec2 at, float size, const Paint& paint,
                  glm::vec2 anchor = {0.5f, 0.5f}, FontStyle style = FontStyle::Bold, float outlineWidth = 0.0f,
                  Color outlineColor = Colors::black);
    Painter& image(const SpriteTexture& texture, Rect dest);
    Painter& clear(const Paint& paint = Colors::clear);

    // Shorthands.
    Painter& fillRect(float x, float y, float w, float h, const Paint& paint) { return fill(Path::rect(x, y, w, h), paint); }
    Painter& fillRoundedRect(float x, float y, float w, float h, float radius, const Paint& paint) {
        return fill(Path::roundedRect(x, y, w, h, radius), paint);
    }
    Painter& strokeRoundedRect(float x, float y, float w, float h, float radius, const Paint& paint, float width) {
        return stroke(Path::roundedRect(x, y, w, h, radius), paint, width);
    }
    Painter& fillCircle(glm::vec2 c, float r, const Paint& paint) { return fill(Path::circle(c, r), paint); }
    Painter& strokeCircle(glm::vec2 c, float r, const Paint& paint, float width) {
        return stroke(Path::circle(c, r), paint, width);
    }
    Painter& fillPolygon(const std::vector<glm::vec2>& points, const Paint& paint) {
        return fill(Path::polygon(points), paint);
    }
    Painter& fillStar(glm::vec2 c, float outer, float inner, int points, const Paint& paint) {
        return fill(Path::star(c, outer, inner, points), paint);
    }

    // Results. The colour of a pixel (x, y) in device pixels from the top-left, straight alpha.
    glm::vec4 pixel(int x, int y) const;
    std::shared_ptr<SpriteTexture> toTexture() const;
    // The picture as a texture's bytes: pixelWidth() x pixelHeight() RGBA, top row first.
    std::vector<uint8_t> toPixels() const;
    // A sprite of this picture; its world size is width/height over pixelsPerUnit whatever
    // the Painter's scale. Prefer Sprite::fromRecipe for art that is drawn at many sizes.
    SpritePtr toSprite(glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                       glm::vec4 border = glm::vec4(0.0f)) const;

private:
    struct State {
        glm::mat3 transform{1.0f};  // Painter units to device pixels
        float opacity = 1.0f;
    };
    std::vector<Path::Contour> toDevice(const Path& path) const;
    float deviceScale() const;
    void composite(const raster::Mask& mask, const Paint& paint, const glm::mat3& deviceToPaint);

    int _width, _height;
    float _scale;
    int _pw, _ph;
    // Premultiplied, 16 bits a channel (0..65535 for 0..1), row 0 at the top: half the memory
    // of floats, which a full-screen picture feels, and finer than the 8 bits it ends in.
    std::vector<glm::u16vec4> _pixels;
    State _state;
    std::vector<State> _saved;
};

}  // namespace vantrel
