#pragma once
// What the Painter fills with: a plain colour, or a linear or radial gradient through colour
// stops, in the Painter's units. A colour converts to a Paint on its own:
//
//   p.fill(shape, Colors::hex(0x44AAFF));
//   p.fill(shape, Paint::linear({0, 0}, {0, 128}, Colors::hex(0x2266DD), Colors::hex(0x66CCFF)));
//   p.fill(shape, Paint::radial({64, 80}, 70, Colors::white, Colors::hex(0xFFAA00)));

#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/paint/Color.h"

namespace vantrel {

class Paint {
public:
    using Stop = std::pair<float, Color>;  // position 0..1, colour

    Paint(Color c) : _kind(Kind::Solid), _stops{{0.0f, c}} {}  // NOLINT: a colour is a paint
    static Paint solid(Color c) { return Paint(c); }
    static Paint linear(glm::vec2 from, glm::vec2 to, Color a, Color b) { return linear(from, to, {{0, a}, {1, b}}); }
    static Paint linear(glm::vec2 from, glm::vec2 to, std::vector<Stop> stops);
    static Paint radial(glm::vec2 center, float radius, Color inner, Color outer) {
        return radial(center, radius, {{0, inner}, {1, outer}});
    }
    static Paint radial(glm::vec2 center, float radius, std::vector<Stop> stops);

    // Multiplies the alpha of every colour.
    Paint& opacity(float a) {
        _opacity *= a;
        return *this;
    }

    bool isSolid() const { return _kind == Kind::Solid; }
    // The premultiplied colour at a point in the Painter's units.
    glm::vec4 at(glm::vec2 p) const;

private:
    enum class Kind { Solid, Linear, Radial };
    Paint() = default;
    glm::vec4 stopColor(float t) const;

    Kind _kind = Kind::Solid;
    std::vector<Stop> _stops;
    glm::vec2 _a{0.0f}, _b{0.0f};
    float _radius = 1.0f;
    float _opacity = 1.0f;
};

}  // namespace vantrel
