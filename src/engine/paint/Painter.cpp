/*
 * Draws shapes, text and images into a premultiplied 16-bit pixel buffer and converts it to
 * straight 8-bit colour on the way out. A shape is flattened to device pixels through the current
 * transform and rasterised to a coverage mask, which is then blended over the picture with a paint
 * and the current opacity. Paints are evaluated in the caller's coordinates, so the inverse
 * transform goes along with the mask. Images and clearing write to the buffer directly. Transform
 * and opacity live in one state that can be pushed and popped.
 */
#include "engine/paint/Painter.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/paint/PainterRaster.h"

namespace vantrel {

namespace {
// Limit for each side in device pixels. A larger picture is squeezed to fit, as the base transform
// is built from the clamped size.
constexpr int kMaxPixels = 4096;

glm::vec2 apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

glm::vec4 load(glm::u16vec4 p) { return glm::vec4(p) * (1.0f / 65535.0f); }
// Adding 0.5 makes the truncating conversion round to nearest, and the clamp keeps it in range.
glm::u16vec4 store(glm::vec4 v) { return glm::u16vec4(glm::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f); }
// `src` must already be premultiplied by its alpha and by coverage.
void over(glm::u16vec4& dst, glm::vec4 src) { dst = store(src + load(dst) * (1.0f - src.a)); }

// Coverage of a single-channel bitmap dilated by a disc of `radius` pixels (text outlines).
std::vector<float> dilate(const std::vector<float>& a, int w, int h, float radius) {
    std::vector<float> out(a.size(), 0.0f);
    int r = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r && best < 1.0f; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    float v = a[static_cast<size_t>(sy) * w + sx];
                    // `edge` is at most 1, so a sample no stronger than `best` cannot improve it
                    // and the square root is skipped.
                    if (v <= best) continue;
                    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // Gives the disc a soft rim one pixel wide: with radius 2, a distance of 1
                    // counts fully, 2 counts half and 2.5 or more not at all.
                    float edge = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
                    best = std::max(best, v * edge);
                }
            out[static_cast<size_t>(y) * w + x] = best;
        }
    return out;
}
}  // namespace

Painter::Painter(int width, int height, float scale)
    : _width(std::max(1, width)), _height(std::max(1, height)), _scale(scale > 0 ? scale : 1.0f) {
    // A width of 3 units at scale 1.5 is 4.5 and rounds to 5 pixels, so the real ratio can differ
    // from _scale.
    _pw = std::clamp(static_cast<int>(std::lround(_width * _scale)), 1, kMaxPixels);
    _ph = std::clamp(static_cast<int>(std::lround(_height * _scale)), 1, kMaxPixels);
    _pixels.assign(static_cast<size_t>(_pw) * _ph, glm::u16vec4(0));
    // Painter units (y up) to device pixels (y down), stretched to the rounded pixel size.
    float sx = static_cast<float>(_pw) / _width, sy = static_cast<float>(_ph) / _height;
    // The columns map y = 0 to the bottom edge (_ph) and y = _height to row 0.
    _state.transform = glm::mat3(glm::vec3(sx, 0, 0), glm::vec3(0, -sy, 0), glm::vec3(0, static_cast<float>(_ph), 1));
}

Painter& Painter::save() {
    _saved.push_back(_state);
    return *this;
}

Painter& Painter::restore() {
    // A restore without a matching save leaves the state as it is.
    if (!_saved.empty()) {
        _state = _saved.back();
        _saved.pop_back();
    }
    return *this;
}

Painter& Painter::translate(glm::vec2 by) {
    glm::mat3 t(1.0f);
    t[2] = glm::vec3(by, 1.0f);
    // Multiplying on the right makes the newest change act on points first. After translate({10,
    // 0}) and scale(2), the point (1, 0) lands at 12; in the other order it lands at 22.
    _state.transform = _state.transform * t;
    return *this;
}

Painter& Painter::rotate(float degrees) {
    float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    glm::mat3 r(glm::vec3(c, s, 0), glm::vec3(-s, c, 0), glm::vec3(0, 0, 1));
    _state.transform = _state.transform * r;
    return *this;
}

Painter& Painter::scale(glm::vec2 by) {
    glm::mat3 m(glm::vec3(by.x, 0, 0), glm::vec3(0, by.y, 0), glm::vec3(0, 0, 1));
    _state.transform = _state.transform * m;
    return *this;
}

Painter& Painter::setOpacity(float opacity) {
    // Replaces the current opacity instead of multiplying into it: two calls with 0.5 leave 0.5.
    _state.opacity = std::clamp(opacity, 0.0f, 1.0f);
    return *this;
}

float Painter::deviceScale() const {
    const glm::mat3& m = _state.transform;
    // The square root of the area factor gives one length scale for uneven scaling: 2 by 8 counts
    // as 4. The abs is needed because the y flip makes the determinant negative.
    return std::sqrt(std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
}

std::vector<Path::Contour> Painter::toDevice(const Path& path) const { return path.flatten(_state.transform, 0.05f); }

void Painter::composite(const raster::Mask& mask, const Paint& paint, const glm::mat3& deviceToPaint) {
    if (mask.emptyBox() || _state.opacity <= 0.0f) return;
    bool solid = paint.isSolid();
    // A solid paint is the same everywhere, so it is evaluated once rather than per pixel.
    glm::vec4 color = solid ? paint.at({0, 0}) * _state.opacity : glm::vec4(0.0f);
    for (int y = mask.y0; y < mask.y1; ++y) {
        for (int x = mask.x0; x < mask.x1; ++x) {
            float c = mask.at(x, y);
            if (c <= 0.0f) continue;
            glm::vec4 src = solid ? color : paint.at(apply(deviceToPaint, {x + 0.5f, y + 0.5f})) * _state.opacity;
            // Mask coordinates index the picture directly, so the mask's box must lie inside it.
            over(_pixels[static_cast<size_t>(y) * _pw + x], src * c);
        }
    }
}

Painter& Painter::fill(const Path& path, const Paint& paint) {
    composite(raster::fill(toDevice(path), _pw, _ph), paint, glm::inverse(_state.transform));
    return *this;
}

Painter& Painter::stroke(const Path& path, const Paint& paint, float width) {
    // The raster works in device pixels and takes half the line width: width 6 at scale 2 gives 6
    // pixels to each side.
    float half = std::max(0.0f, width) * 0.5f * deviceScale();
    composite(raster::stroke(toDevice(path), half, _pw, _ph), paint, glm::inverse(_state.transform));
    return *this;
}

Painter& Painter::outline(const Path& path, const Paint& paint, float width) {
    auto contours = toDevice(path);
    // The full width is passed as the half width, so the band reaches `width` to both sides of the
    // edge. The loop below then removes the inner side; at partly covered edge pixels it keeps the
    // uncovered share, which leaves no hard seam.
    raster::Mask band = raster::stroke(contours, std::max(0.0f, width) * deviceScale(), _pw, _ph);
    raster::Mask inside = raster::fill(contours, _pw, _ph);
    for (int y = band.y0; y < band.y1; ++y)
        for (int x = band.x0; x < band.x1; ++x) band.at(x, y) *= 1.0f - inside.value(x, y);
    composite(band, paint, glm::inverse(_state.transform));
    return *this;
}

Painter& Painter::shadow(const Path& path, Color color, glm::vec2 offset, float blurUnits) {
    save();
    // The offset is in the picture's units, not rotated with the current transform.
    glm::vec2 shift = glm::vec2(offset.x, -offset.y) * glm::vec2(static_cast<float>(_pw) / _width,
                                                                  static_cast<float>(_ph) / _height);
    glm::mat3 t(1.0f);
    t[2] = glm::vec3(shift, 1.0f);
    // Multiplying on the left applies the shift after the transform, in device pixels, which is
    // why `shift` has its y negated.
    _state.transform = t * _state.transform;
    raster::Mask m = raster::fill(toDevice(path), _pw, _ph);
    restore();
    // The state is already restored here, but a shift does not alter deviceScale(), so the blur
    // has the same size either way.
    raster::blur(m, blurUnits * deviceScale());
    composite(m, Paint(color), glm::mat3(1.0f));
    return *this;
}

Painter& Painter::text(std::string_view utf8, glm::vec2 at, float size, const Paint& paint, glm::vec2 anchor,
                       FontStyle style, float outlineWidth, Color outlineColor) {
    if (utf8.empty() || size <= 0) return *this;
    float ds = deviceScale();
    // Glyphs are rendered at their final pixel size instead of being scaled afterwards: size 56 at
    // scale 2 asks for 112 pixels.
    int px = std::clamp(static_cast<int>(std::lround(size * ds)), 1, 1024);
    TextFont::Bitmap bm;
    {
        // The fonts are shared, and recipes may be painted on several threads at once.
        static std::mutex fonts;
        // The lock covers only the font lookup and rendering. The bitmap is kept outside this
        // block so that blending runs unlocked.
        std::lock_guard<std::mutex> lock(fonts);
        TextFont* font = TextFont::get(style);
        if (!font) return *this;
        bm = font->renderLine(utf8, px);
    }
    if (bm.width == 0) return *this;
    // Room on each side for the widened letters, plus one pixel for the soft rim that dilate()
    // adds.
    int pad = outlineWidth > 0 ? static_cast<int>(std::ceil(outlineWidth * ds)) + 1 : 0;
    int w = bm.width + pad * 2, h = bm.height + pad * 2;
    std::vector<float> a(static_cast<size_t>(w) * h, 0.0f);
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            a[static_cast<size_t>(y + pad) * w + x + pad] = bm.alpha[static_cast<size_t>(y) * bm.width + x] / 255.0f;
    // Only the anchor point goes through the transform. The bitmap is placed upright, so a
    // rotation moves the text without turning it.
    glm::vec2 dev = apply(_state.transform, at);
    int left = static_cast<int>(std::lround(dev.x - anchor.x * bm.width)) - pad;
    // Rows run downwards, so anchor.y is flipped: 0 puts the bottom of the ink box on the point
    // and 1 puts the top there. The padding is taken off last so that an outline does not shift
    // the letters.
    int top = static_cast<int>(std::lround(dev.y - (1.0f - anchor.y) * bm.height)) - pad;
    auto put = [&](const std::vector<float>& cov, const Paint& p) {
        raster::Mask m(_pw, _ph);
        m.allocate(left, top, left + w, top + h);
        for (int y = m.y0; y < m.y1; ++y)
            for (int x = m.x0; x < m.x1; ++x) m.at(x, y) = cov[static_cast<size_t>(y - top) * w + (x - left)];
        composite(m, p, glm::inverse(_state.transform));
    };
    // The edge is a widened copy of the whole letters, so it must go first, with the letters
    // painted over it.
    if (pad > 0) put(dilate(a, w, h, outlineWidth * ds), Paint(outlineColor));
    put(a, paint);
    return *this;
}

Painter& Painter::image(const SpriteTexture& tex, Rect dest) {
    glm::vec2 c[4] = {apply(_state.transform, {dest.x, dest.y}),
                      apply(_state.transform, {dest.x + dest.width, dest.y}),
                      apply(_state.transform, {dest.x + dest.width, dest.y + dest.height}),
                      apply(_state.transform, {dest.x, dest.y + dest.height})};
    // The box around the four transformed corners bounds the pixels to visit, even when the image
    // is rotated.
    float lx = c[0].x, hx = c[0].x, ly = c[0].y, hy = c[0].y;
    for (auto& p : c) {
        lx = std::min(lx, p.x);
        hx = std::max(hx, p.x);
        ly = std::min(ly, p.y);
        hy = std::max(hy, p.y);
    }
    glm::mat3 inv = glm::inverse(_state.transform);
    int x0 = std::clamp(static_cast<int>(std::floor(lx)), 0, _pw), x1 = std::clamp(static_cast<int>(std::ceil(hx)), 0, _pw);
    int y0 = std::clamp(static_cast<int>(std::floor(ly)), 0, _ph), y1 = std::clamp(static_cast<int>(std::ceil(hy)), 0, _ph);
    // Guards the divisions by the rectangle's size below.
    if (dest.width == 0 || dest.height == 0) return *this;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            glm::vec2 u = apply(inv, {x + 0.5f, y + 0.5f});
            float fu = (u.x - dest.x) / dest.width, fv = (u.y - dest.y) / dest.height;
            // A rotated image does not fill its bounding box, so pixels that map outside the
            // rectangle are skipped.
            if (fu < 0 || fu >= 1 || fv < 0 || fv >= 1) continue;
            // Bilinear sample in premultiplied space; texture rows run from the top.
            float tx = fu * tex.width() - 0.5f, ty = (1.0f - fv) * tex.height() - 0.5f;
            int ix = static_cast<int>(std::floor(tx)), iy = static_cast<int>(std::floor(ty));
            float ax = tx - ix, ay = ty - iy;
            glm::vec4 sum(0.0f);
            for (int k = 0; k < 4; ++k) {
                // Bits 0 and 1 of `k` choose the right and lower neighbour. The clamp repeats
                // border texels where a neighbour would fall outside the texture.
                int sx = std::clamp(ix + (k & 1), 0, tex.width() - 1), sy = std::clamp(iy + (k >> 1), 0, tex.height() - 1);
                glm::vec4 s = tex.pixel(sx, sy);
                float wgt = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
                // Weighting colour by alpha keeps the hidden colour of transparent texels from
                // tinting the edges.
                sum += glm::vec4(glm::vec3(s) * s.a, s.a) * wgt;
            }
            over(_pixels[static_cast<size_t>(y) * _pw + x], sum * _state.opacity);
        }
    return *this;
}

Painter& Painter::clear(const Paint& paint) {
    glm::mat3 inv = glm::inverse(_state.transform);
    // Stores without blending, so a transparent paint erases what was there. The current opacity
    // still applies.
    for (int y = 0; y < _ph; ++y)
        for (int x = 0; x < _pw; ++x)
            _pixels[static_cast<size_t>(y) * _pw + x] = store(paint.at(apply(inv, {x + 0.5f, y + 0.5f})) * _state.opacity);
    return *this;
}

glm::vec4 Painter::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _pw || y >= _ph) return glm::vec4(0.0f);
    glm::vec4 p = load(_pixels[static_cast<size_t>(y) * _pw + x]);
    // Nothing can be recovered from zero alpha, and dividing by it must be avoided.
    if (p.a <= 0.0f) return glm::vec4(0.0f);
    return glm::vec4(glm::vec3(p) / p.a, p.a);
}

std::shared_ptr<SpriteTexture> Painter::toTexture() const {
    return std::make_shared<SpriteTexture>(_pw, _ph, toPixels());
}

std::vector<uint8_t> Painter::toPixels() const {
    std::vector<uint8_t> out(static_cast<size_t>(_pw) * _ph * 4);
    for (size_t i = 0; i < _pixels.size(); ++i) {
        glm::vec4 p = load(_pixels[i]);
        float a = std::clamp(p.a, 0.0f, 1.0f);
        // Undoes the premultiplication: a stored red of 0.25 at alpha 0.5 comes out as 0.5.
        glm::vec3 rgb = a > 0 ? glm::vec3(p) / a : glm::vec3(0.0f);
        out[i * 4 + 0] = Colors::toByte(rgb.r);
        out[i * 4 + 1] = Colors::toByte(rgb.g);
        out[i * 4 + 2] = Colors::toByte(rgb.b);
        out[i * 4 + 3] = Colors::toByte(a);
    }
    return out;
}

SpritePtr Painter::toSprite(glm::vec2 pivot, float pixelsPerUnit, glm::vec4 border) const {
    // Uses the real pixel ratio, which rounding or the size limit may have moved away from _scale.
    // A 100-unit picture at scale 2 has 200 pixels and 200 pixels per unit, so it still measures 1
    // in the world. The border is converted from units to pixels in the same way.
    float s = static_cast<float>(_pw) / _width;
    return Sprite::create(toTexture(), pivot, pixelsPerUnit * s, border * s);
}

}  // namespace vantrel
