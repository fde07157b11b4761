#pragma once
// The house style every picture of the game shares: light from the top-left, a soft shadow
// falling down-right, a dark "sticker" edge around each shape, bright saturated colours and
// white numbers with a dark rim. The helpers here are the few strokes every recipe repeats.

#include <string>

#include <glm/glm.hpp>

#include "engine/paint/Painter.h"

namespace vantrel::art {

// Toward black / toward white by `amount` (0..1), alpha kept.
Color shade(Color c, float amount);
Color tint(Color c, float amount);
// Hue in degrees, saturation and value in 0..1.
Color hsv(float hue, float saturation, float value);

// The four tones of one material: lit side, body, side in shade, and the edge ink.
struct Tones {
    Color light, base, dark, ink;
};
Tones tonesOf(Color base);

// Where the light comes from, as a gradient across a box (x, y, width, height): lit at the
// top-left corner, shaded at the bottom-right.
Paint litGradient(glm::vec4 box, const Tones& t);
// The bounding box of a set of points, as (x, y, width, height).
glm::vec4 boxOf(const std::vector<glm::vec2>& points);

// A shape in the house style: drop shadow, lit body, edge ink of `edge` units.
void sticker(Painter& p, const Path& body, glm::vec4 box, const Tones& t, float edge = 4.0f);
// A soft oval on the ground under an object standing at `center`.
void groundShadow(Painter& p, glm::vec2 center, float halfWidth, float opacity = 0.28f);
// A white glint: a tilted soft oval, for the lit side of glossy things.
void glint(Painter& p, glm::vec2 center, glm::vec2 radii, float degrees = 35.0f, float opacity = 0.55f);
// A four-pointed twinkle.
void twinkle(Painter& p, glm::vec2 center, float radius, Color color);
// A round or pill badge with a bold white number, for levels and counts.
void numberBadge(Painter& p, const std::string& text, glm::vec2 center, float height, Color fill);
// A bold label with the house's dark rim.
void label(Painter& p, const std::string& text, glm::vec2 at, float size, Color fill, Color rim,
           glm::vec2 anchor = {0.5f, 0.5f});

// Points of a circle of `sides` corners, for shapes that are cut (liquids) or faceted.
std::vector<glm::vec2> circlePoints(glm::vec2 center, float radius, int sides);
// The part of a convex polygon below the line y = level (Sutherland-Hodgman against one edge).
std::vector<glm::vec2> clipBelow(const std::vector<glm::vec2>& polygon, float level);
// The same polygon scaled about `center`.
std::vector<glm::vec2> scaled(const std::vector<glm::vec2>& polygon, glm::vec2 center, float by);

}  // namespace vantrel::art
