/*
 * Turns one sprite rectangle into textured or plain quads in target pixels. draw first cuts the
 * rectangle by its fill, then picks a mapping from the plane to the target (affine for
 * orthographic views, point by point otherwise) and uses its scale to choose a source texture. A
 * simple sprite becomes one quad and a sliced one up to nine, all sent through the same emit step,
 * where mirroring is applied last.
 */
#include "engine/render/SpriteDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderView.h"

namespace vantrel {

namespace {

// Holds references to the view and matrix, so it must not outlive the draw call. Mirroring
// subtracts from twice the centre: between 2 and 6, point 3 becomes 8 - 3 = 5.
struct Mapper {
    const RenderView& view;
    const glm::mat4& world;
    RenderAffine affine;
    bool flat;
    glm::vec2 mid;  // twice the centre, for mirroring
    bool mx, my;

    glm::vec2 operator()(glm::vec2 p) const {
        if (mx) p.x = mid.x - p.x;
        if (my) p.y = mid.y - p.y;
        return flat ? affine.map(p) : view.project(glm::vec3(world * glm::vec4(p, 0, 1)));
    }
};

}  // namespace

void SpriteDraw::draw(RenderContext& ctx, const RenderView& view, const glm::mat4& world, const SpriteDrawParams& p) {
    if (p.color.a <= 0.0f) return;
    glm::vec2 lo = p.min, hi = p.max;
    if (p.fill == SpriteFill::Horizontal) hi.x = lo.x + (hi.x - lo.x) * std::clamp(p.fillAmount, 0.0f, 1.0f);
    if (p.fill == SpriteFill::Vertical) hi.y = lo.y + (hi.y - lo.y) * std::clamp(p.fillAmount, 0.0f, 1.0f);
    // Also guards the divisions by p.max - p.min further down.
    if (hi.x - lo.x == 0.0f || hi.y - lo.y == 0.0f) return;

    // Mirrors about the full rectangle, not the filled part, so a mirrored horizontal fill grows
    // from the right.
    Mapper map{view, world, {}, false, p.min + p.max, p.mirrorX, p.mirrorY};
    map.flat = RenderAffine::of(view, world, map.affine);
    float sx, sy;  // target pixels per local unit along x and y
    if (map.flat) {
        sx = glm::length(map.affine.axisX);
        sy = glm::length(map.affine.axisY);
    } else {
        sx = sy = view.pixelsPerUnit(glm::vec3(world * glm::vec4((lo + hi) * 0.5f, 0, 1)));
    }
    auto emit = [&](const SpriteTexture* tex, Rect src, glm::vec2 a, glm::vec2 b) {
        if (b.x - a.x == 0.0f || b.y - a.y == 0.0f) return;
        glm::vec2 c[4] = {map(a), map({b.x, a.y}), map(b), map({a.x, b.y})};
        if (tex) ctx.quad(*tex, src, c, p.color);
        else ctx.quad(c, p.color);
    };

    if (!p.sprite) {
        emit(nullptr, {}, lo, hi);
        return;
    }
    const Sprite& s = *p.sprite;
    glm::vec2 spx = s.pixelSize();
    float scale;
    // Target pixels per sprite pixel, by the more magnified axis. Simple: 100 pixels per unit, 2
    // units wide and 50 sprite pixels give 4.
    if (p.sliced) scale = std::max(sx, sy) * p.unitsPerPixel;
    else scale = std::max(sx * std::abs(p.max.x - p.min.x) / spx.x, sy * std::abs(p.max.y - p.min.y) / spx.y);
    Sprite::Source src = s.source(scale);
    if (!src.texture) return;
    glm::vec2 k{src.w / spx.x, src.h / spx.y};  // texture pixels per sprite pixel

    // The part of the source the (possibly filled) rectangle shows, for simple drawing.
    auto sourceFor = [&](glm::vec2 a, glm::vec2 b) {
        glm::vec2 fa = (a - p.min) / (p.max - p.min), fb = (b - p.min) / (p.max - p.min);
        return Rect{src.x + fa.x * src.w, src.y + (1.0f - fb.y) * src.h, (fb.x - fa.x) * src.w, (fb.y - fa.y) * src.h};
    };
    glm::vec4 border = s.border();
    bool hasBorder = border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
    if (!p.sliced || !hasBorder) {
        emit(src.texture, sourceFor(lo, hi), lo, hi);
        return;
    }
    // Sliced: borders in local units, shrunk together when the rectangle is too small.
    glm::vec2 size = p.max - p.min;
    float l = border.x * p.unitsPerPixel, b = border.y * p.unitsPerPixel;
    float r = border.z * p.unitsPerPixel, t = border.w * p.unitsPerPixel;
    // Borders of 3 and 3 in a width of 4 shrink by 4/6 to 2 each, leaving an empty middle that the
    // loop skips.
    if (l + r > std::abs(size.x) && l + r > 0) {
        float f = std::abs(size.x) / (l + r);
        l *= f;
        r *= f;
    }
    if (b + t > std::abs(size.y) && b + t > 0) {
        float f = std::abs(size.y) / (b + t);
        b *= f;
        t *= f;
    }
    float xs[4] = {p.min.x, p.min.x + l, p.max.x - r, p.max.x};
    float ys[4] = {p.min.y, p.min.y + b, p.max.y - t, p.max.y};
    // Uses the unshrunk borders, so a squeezed corner shows its whole art.
    float us[4] = {src.x, src.x + border.x * k.x, src.x + src.w - border.z * k.x, src.x + src.w};
    // Texture rows run from the top: the bottom row of patches reads the bottom of the source.
    float vs[4] = {src.y + src.h, src.y + src.h - border.y * k.y, src.y + border.w * k.y, src.y};
    for (int yi = 0; yi < 3; ++yi) {
        float y0 = ys[yi], y1 = std::min(ys[yi + 1], hi.y);
        if (y1 <= y0) continue;
        for (int xi = 0; xi < 3; ++xi) {
            float x0 = xs[xi], x1 = std::min(xs[xi + 1], hi.x);
            if (x1 <= x0) continue;
            // A fill cuts a patch: take the matching part of its source.
            float fu = (x1 - xs[xi]) / (xs[xi + 1] - xs[xi]);
            float fv = (y1 - ys[yi]) / (ys[yi + 1] - ys[yi]);
            float u0 = us[xi], u1 = us[xi] + (us[xi + 1] - us[xi]) * fu;
            float vb = vs[yi], vt = vs[yi] + (vs[yi + 1] - vs[yi]) * fv;
            emit(src.texture, Rect{u0, vt, u1 - u0, vb - vt}, {x0, y0}, {x1, y1});
        }
    }
}

}  // namespace vantrel
