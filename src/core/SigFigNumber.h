#pragma once
// An amount cut to three significant digits and a decimal exponent that is a multiple of 3,
// shown with a magnitude suffix: 1.23K, 45.6M, 1000K. Every amount the player sees goes
// through Helpers::SigFigs, which makes these.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

struct SigFigNumber {
    // The leading part: at most three significant digits, usually in [1, 1000).
    float significance = 0;
    // Decimal exponent of the amount: 0, 3, 6, ... 36.
    int32_t power = 0;

    // Suffix by power / 3. After "Q" come doubled capitals in alphabetical order; "GG" (power
    // 36) covers the largest 32-bit float, about 340GG.
    static constexpr std::array<std::string_view, 13> Magnitutes{
        "", "K", "M", "B", "T", "Q", "AA", "BB", "CC", "DD", "EE", "FF", "GG"};

    // Shortest general form of `significance` (at most 7 significant digits, no trailing
    // zeros) and the suffix: 1.2K, 12.3K, 123K.
    std::string ToString() const;
    // Fixed decimals: "0.00" below 10, "00.0" below 100, general form above: 1.20K, 12.0K, 120K.
    std::string ToStringPadded() const;

    friend bool operator==(const SigFigNumber&, const SigFigNumber&) = default;

private:
    // Throws std::out_of_range for a power outside the table (only a hand-made value can have one).
    std::string_view suffix() const;
};

}  // namespace vantrel
