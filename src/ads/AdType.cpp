/*
 * Converts ad formats between their names, their numbers and the enum.
 */
#include "ads/AdType.h"

#include <cmath>

namespace vantrel {

const char* adTypeName(AdType type) {
    switch (type) {
        case AdType::Rewarded: return "Rewarded";
        case AdType::Interstitial: return "Interstitial";
        case AdType::Banner: return "Banner";
    }
    return "Unknown";
}

std::optional<AdType> parseAdType(const Value& value) {
    if (value.is_number()) {
        double n = value.get<double>();
        // 2.0 gives Banner, 1.5 fails the floor test and 3 fails the range test.
        if (n == std::floor(n) && n >= 0 && n <= 2) return static_cast<AdType>(static_cast<int>(n));
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    const std::string& name = value.get_ref<const std::string&>();
    // Names must match exactly, including case: "Banner" is found, "banner" is not.
    for (AdType t : {AdType::Rewarded, AdType::Interstitial, AdType::Banner})
        if (name == adTypeName(t)) return t;
    // A number written as text counts as the number.
    if (name == "0" || name == "1" || name == "2") return static_cast<AdType>(name[0] - '0');
    return std::nullopt;
}

}  // namespace vantrel
