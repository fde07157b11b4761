#pragma once
// Colours are glm::vec4 (r, g, b, a in 0..1, not premultiplied). Helpers to read them from
// text ("#rgb", "#rrggbb", "#rrggbbaa", or a few names) and to pack them into bytes.

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace vantrel {

using Color = glm::vec4;

namespace Colors {

constexpr Color white{1, 1, 1, 1};
constexpr Color black{0, 0, 0, 1};
constexpr Color clear{0, 0, 0, 0};

// "#ff8800", "#ff8800cc", "#f80", "red", "white", ... ; nothing for anything else.
std::optional<Color> parse(std::string_view text);
// 0xRRGGBB (alpha 1) or, with `withAlpha`, 0xRRGGBBAA.
Color hex(uint32_t rgb, bool withAlpha = false);
// Same colour with another alpha.
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// Mixes a and b in linear 0..1 channel space.
inline Color lerp(Color a, Color b, float t) { return a + (b - a) * t; }
// 0..255 per channel, rounded.
inline uint8_t toByte(float v) { return static_cast<uint8_t>(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace Colors
}  // namespace vantrel
