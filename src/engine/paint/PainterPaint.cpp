/*
 * Builds solid and gradient paints and works out their colour at a point. The factories leave at
 * least one stop, sorted by position, which stopColor relies on; at() turns a point into a clamped
 * position along the gradient and scales the looked-up colour by the opacity.
 */
#include "engine/paint/PainterPaint.h"

#include <algorithm>

namespace vantrel {

namespace {
glm::vec4 premultiplied(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }
}  // namespace

Paint Paint::linear(glm::vec2 from, glm::vec2 to, std::vector<Stop> stops) {
    Paint p;
    p._kind = Kind::Linear;
    p._a = from;
    p._b = to;
    p._stops = std::move(stops);
    if (p._stops.empty()) p._stops.push_back({0.0f, Colors::clear});
    // Stable, so two stops at 0.5 keep their given order: the first colour holds at 0.5 and the
    // second starts just past it, a hard edge.
    std::stable_sort(p._stops.begin(), p._stops.end(), [](auto& x, auto& y) { return x.first < y.first; });
    return p;
}

Paint Paint::radial(glm::vec2 center, float radius, std::vector<Stop> stops) {
    Paint p = linear(center, center, std::move(stops));
    p._kind = Kind::Radial;
    // at() divides by this, so it must stay above zero.
    p._radius = std::max(1e-4f, radius);
    return p;
}

glm::vec4 Paint::stopColor(float t) const {
    if (t <= _stops.front().first) return premultiplied(_stops.front().second);
    for (size_t i = 1; i < _stops.size(); ++i) {
        if (t <= _stops[i].first) {
            const auto& [t0, c0] = _stops[i - 1];
            const auto& [t1, c1] = _stops[i];
            float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
            // Mixing premultiplied values keeps a fully transparent stop's colour from tinting the
            // blend.
            return glm::mix(premultiplied(c0), premultiplied(c1), f);
        }
    }
    return premultiplied(_stops.back().second);
}

glm::vec4 Paint::at(glm::vec2 p) const {
    float t = 0.0f;
    switch (_kind) {
        case Kind::Solid: return premultiplied(_stops.front().second) * _opacity;
        case Kind::Linear: {
            glm::vec2 d = _b - _a;
            float len2 = glm::dot(d, d);
            // With equal ends there is no direction, so t is 0 everywhere.
            t = len2 > 0 ? glm::dot(p - _a, d) / len2 : 0.0f;
            break;
        }
        case Kind::Radial: t = glm::length(p - _a) / _radius; break;
    }
    return stopColor(std::clamp(t, 0.0f, 1.0f)) * _opacity;
}

}  // namespace vantrel
