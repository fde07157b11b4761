#include "Printable.h"

#include <fmt/format.h>

namespace vantrel::server {

std::string printable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    std::size_t i = 0;
    for (; i < text.size() && out.size() < maxBytes; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else out += static_cast<char>(c);
    }
    if (i < text.size()) out += fmt::format("...({} bytes)", text.size());
    return out;
}

}  // namespace vantrel::server
