#include "Printable.h"

#include <fmt/format.h>

namespace vantrel::server {
namespace {

// The length of the well-formed UTF-8 character at the start of `s` and its code point, or
// 0 when the bytes there are not one (a stray continuation, an overlong or cut sequence).
std::size_t decode(std::string_view s, char32_t& cp) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = b(0);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || n > s.size()) return 0;
    cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3f);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

// Characters that change how a terminal or a log viewer shows what follows: controls (C0,
// DEL, C1) and the bidirectional embeddings, overrides and isolates.
bool mustEscape(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || (cp >= 0x202a && cp <= 0x202e) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string printable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        std::size_t n = decode(text.substr(i), cp);
        std::string piece;
        if (n == 0) piece = fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i]));  // not UTF-8
        else if (cp == '\\') piece = "\\\\";
        else if (cp < 0x80 && mustEscape(cp)) piece = fmt::format("\\x{:02x}", static_cast<unsigned>(cp));
        else if (mustEscape(cp)) piece = fmt::format("\\u{:04x}", static_cast<unsigned>(cp));
        else piece = std::string(text.substr(i, n));
        // Whole characters only, so the cut text stays valid UTF-8.
        if (out.size() + piece.size() > maxBytes) break;
        out += piece;
        i += n == 0 ? 1 : n;
    }
    if (i < text.size()) out += fmt::format("...({} bytes)", text.size());
    return out;
}

}  // namespace vantrel::server
