#pragma once
// Enumerations read from game data by name or by number. A layer that reads an enumeration
// from a game-data column describes its members once:
//
//   template <> struct EnumMembers<AdType> {
//       static constexpr std::pair<std::string_view, AdType> list[] = {
//           {"Rewarded", AdType::Rewarded}, {"Interstitial", AdType::Interstitial}};
//   };

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/base/Value.h"

namespace vantrel {

template <class E>
struct EnumMembers;

// The member named by `text` (exact name, surrounding spaces ignored) or numbered by it; false
// when it is neither.
template <class E>
bool parseEnum(std::string_view text, E& out) {
    static_assert(std::is_enum_v<E>);
    int64_t n = 0;
    if (parseInt64(text, n)) {
        out = static_cast<E>(n);
        return true;
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    for (const auto& [name, value] : EnumMembers<E>::list) {
        if (name == text) {
            out = value;
            return true;
        }
    }
    return false;
}

}  // namespace vantrel
