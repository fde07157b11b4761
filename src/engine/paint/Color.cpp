/*
 * Builds colours from packed integers and from text. Text is either a name looked up without
 * regard to case or a # followed by hex digits, and both routes end in the same unpacking
 * function. Text that matches neither form gives nullopt, not a default colour.
 */
#include "engine/paint/Color.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace vantrel::Colors {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The unsigned char cast is needed because tolower is undefined for negative char values.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

Color hex(uint32_t v, bool withAlpha) {
    // Opaque input is moved up to make room for alpha: 0xFF8800 becomes 0xFF8800FF, so one
    // unpacking serves both layouts.
    if (!withAlpha) v = (v << 8) | 0xFFu;
    return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
}

std::optional<Color> parse(std::string_view text) {
    static const std::array<std::pair<const char*, uint32_t>, 14> names{{
        {"white", 0xFFFFFF}, {"black", 0x000000}, {"red", 0xFF0000}, {"green", 0x008000},
        {"blue", 0x0000FF}, {"yellow", 0xFFFF00}, {"orange", 0xFFA500}, {"purple", 0x800080},
        {"grey", 0x808080}, {"gray", 0x808080}, {"cyan", 0x00FFFF}, {"magenta", 0xFF00FF},
        {"lime", 0x00FF00}, {"brown", 0xA52A2A},
    }};
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        std::string lower;
        for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (auto& [name, rgb] : names)
            if (lower == name) return hex(rgb);
        return std::nullopt;
    }
    text.remove_prefix(1);
    // At most eight digits pass, which is as much as the 32 bits of `v` can hold.
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : text) {
        int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        v = (v << 4) | static_cast<uint32_t>(d);
        if (text.size() <= 4) v = (v << 4) | static_cast<uint32_t>(d);  // "#f80" means "#ff8800"
    }
    bool alpha = text.size() == 4 || text.size() == 8;
    return hex(v, alpha);
}

}  // namespace vantrel::Colors
