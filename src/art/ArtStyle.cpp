/*
 * Holds the shared look of the drawn art: colour arithmetic, shaded and outlined shapes, and small
 * polygon tools. One base colour is expanded into four tones, which the gradients and outlines
 * then use, so a piece is recoloured by changing its base alone. Drawing helpers paint from back
 * to front, shadow first, and y grows upwards, which puts the light at the top.
 */
#include "art/ArtStyle.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace vantrel::art {

// Scales the channels towards black and keeps alpha: 0 returns the colour, 1 gives black. The
// amount is not clamped.
Color shade(Color c, float amount) { return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a}; }

Color tint(Color c, float amount) {
    // Moves each channel by a share of its distance to white: 0.2 with amount 0.45 becomes 0.2 +
    // 0.8 * 0.45 = 0.56.
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

Color hsv(float hue, float saturation, float value) {
    // The second fmod brings negative hues into range: -30 becomes 330, then sector position 5.5.
    float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
    // c is the strongest channel and x the middle one, both before the floor m is added to all
    // three. Hue 30 at full saturation and value gives h 0.5, c 1, x 0.5, m 0: the orange (1, 0.5,
    // 0).
    float c = value * saturation, x = c * (1 - std::abs(std::fmod(h, 2.0f) - 1)), m = value - c;
    glm::vec3 rgb = h < 1 ? glm::vec3(c, x, 0)
                    : h < 2 ? glm::vec3(x, c, 0)
                    : h < 3 ? glm::vec3(0, c, x)
                    : h < 4 ? glm::vec3(0, x, c)
                    : h < 5 ? glm::vec3(x, 0, c)
                            : glm::vec3(c, 0, x);
    return {rgb.r + m, rgb.g + m, rgb.b + m, 1.0f};
}

// A base channel of 0.5 becomes 0.725 light, 0.34 dark and 0.19 ink.
Tones tonesOf(Color base) { return {tint(base, 0.45f), base, shade(base, 0.32f), shade(base, 0.62f)}; }

Paint litGradient(glm::vec4 box, const Tones& t) {
    // The box is x, y, width, height. The gradient runs from the upper left to the lower right, a
    // fifth of the width in from each side.
    glm::vec2 from{box.x + box.z * 0.2f, box.y + box.w};
    glm::vec2 to{box.x + box.z * 0.8f, box.y};
    return Paint::linear(from, to, {{0.0f, t.light}, {0.5f, t.base}, {1.0f, t.dark}});
}

glm::vec4 boxOf(const std::vector<glm::vec2>& points) {
    // An empty list has no front element to start from, so it returns a zero box.
    if (points.empty()) return glm::vec4(0.0f);
    glm::vec2 lo = points.front(), hi = points.front();
    for (auto& q : points) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void sticker(Painter& p, const Path& body, glm::vec4 box, const Tones& t, float edge) {
    p.shadow(body, Colors::withAlpha(Colors::black, 0.30f), {2.5f, -4.0f}, 5.0f);
    p.fill(body, litGradient(box, t));
    p.outline(body, t.ink, edge);
}

void groundShadow(Painter& p, glm::vec2 center, float halfWidth, float opacity) {
    p.shadow(Path::ellipse(center, {halfWidth, halfWidth * 0.22f}), Colors::withAlpha(Colors::black, opacity), {2, 0},
             4.0f);
}

void glint(Painter& p, glm::vec2 center, glm::vec2 radii, float degrees, float opacity) {
    // Moving the origin to the centre first makes the ellipse turn about its own middle; restore
    // keeps the transform from reaching later drawing.
    p.save().translate(center).rotate(degrees);
    p.fill(Path::ellipse({0, 0}, radii), Colors::withAlpha(Colors::white, opacity));
    p.restore();
}

void twinkle(Painter& p, glm::vec2 center, float radius, Color color) {
    p.shadow(Path::circle(center, radius * 0.5f), Colors::withAlpha(color, 0.6f), {0, 0}, radius * 0.6f);
    p.fill(Path::star(center, radius, radius * 0.22f, 4), color);
}

void numberBadge(Painter& p, const std::string& text, glm::vec2 center, float height, Color fill) {
    float size = height * (text.size() > 1 ? 0.62f : 0.7f);
    // The height is the minimum width, so a short text gets a round badge. At height 40, "7" has
    // size 28 and needs 38.5, so it gets 40; "12" has size 24.8 and gets about 52.7.
    float width = std::max(height, size * 0.66f * static_cast<float>(text.size()) + height * 0.5f);
    Path pill = Path::roundedRect(center.x - width / 2, center.y - height / 2, width, height, height / 2);
    Tones t = tonesOf(fill);
    p.shadow(pill, Colors::withAlpha(Colors::black, 0.35f), {1.5f, -2.5f}, 3.0f);
    p.fill(pill, Paint::linear({0, center.y + height / 2}, {0, center.y - height / 2}, t.light, t.dark));
    p.outline(pill, Colors::white, height * 0.09f);
    // A second pill, larger by 0.09 of the height on every side, puts an ink rim around the white
    // one. Its radius, 0.59, is half of its 1.18 height, so the ends stay round.
    p.outline(Path::roundedRect(center.x - width / 2 - height * 0.09f, center.y - height / 2 - height * 0.09f,
                                width + height * 0.18f, height * 1.18f, height * 0.59f),
              t.ink, height * 0.06f);
    p.text(text, center, size, Colors::white, {0.5f, 0.5f}, FontStyle::Bold, height * 0.07f, t.ink);
}

void label(Painter& p, const std::string& text, glm::vec2 at, float size, Color fill, Color rim, glm::vec2 anchor) {
    p.text(text, at, size, fill, anchor, FontStyle::Bold, size * 0.12f, rim);
}

std::vector<glm::vec2> circlePoints(glm::vec2 center, float radius, int sides) {
    std::vector<glm::vec2> out;
    // Starts at angle 0 and does not repeat the first point at the end; clipBelow closes the ring
    // itself. Zero sides give an empty list.
    for (int i = 0; i < sides; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        out.push_back(center + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

std::vector<glm::vec2> clipBelow(const std::vector<glm::vec2>& polygon, float level) {
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        // The modulo joins the last point to the first, so the closing edge is clipped too.
        glm::vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        bool ina = a.y <= level, inb = b.y <= level;
        if (ina) out.push_back(a);
        if (ina != inb) {
            // The ends lie on different sides of the level, so their y values differ and the
            // division is defined. From (0, 0) to (0, 4) at level 1, t is 0.25 and the new point
            // is (0, 1).
            float t = (level - a.y) / (b.y - a.y);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

std::vector<glm::vec2> scaled(const std::vector<glm::vec2>& polygon, glm::vec2 center, float by) {
    std::vector<glm::vec2> out;
    out.reserve(polygon.size());
    // Scales about the given centre, not the origin: with centre (10, 0) and factor 0.5, the point
    // (14, 0) moves to (12, 0).
    for (auto& q : polygon) out.push_back(center + (q - center) * by);
    return out;
}

}  // namespace vantrel::art
