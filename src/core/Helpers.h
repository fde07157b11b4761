#pragma once
// The game's toolbox of text and number operations: amounts with magnitude suffixes,
// durations, the wall clock, colours written as text, MD5 and Base64, shuffling, and the
// closest word in a list. A namespace rather than a class so that higher layers can add their
// own scene helpers under the same `Helpers::` name.
//
// Main thread only: TimeToHuman's memory and buffer and the shuffle generator are unguarded.

#include <chrono>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec4.hpp>

#include "core/SigFigNumber.h"
#include "engine/base/Value.h"

namespace vantrel {

// Red, green, blue, alpha, each in [0, 1].
using Color = glm::vec4;

namespace Helpers {

// ---- Amounts -------------------------------------------------------------------------------

// Rounds `f` to a whole number (ties to even), then keeps three significant digits: the fourth
// digit alone rounds the third, and the carry never moves to the next magnitude (999,999 gives
// 1000K). Negative amounts keep their sign on the significance (-1,234 gives -1.23K).
SigFigNumber SigFigs(float f);

// ---- Durations -----------------------------------------------------------------------------

// Memory of the last TimeToHuman request, so that a countdown asking every frame builds its
// text only when the shown second changes.
// kept across resets: a memo of a pure function
inline int32_t sTTHLastTime = -1;
// kept across resets: a memo of a pure function
inline int32_t sTTHLastSig = -1;
// What a request for (-1, -1) would build, so the starting memory agrees with the algorithm.
// kept across resets: a memo of a pure function
inline std::string sTTHLastRet = "0S";
// The one buffer TimeToHuman builds in; its texts fit the string's own short storage.
// kept across resets: a scratch buffer, written before every read
inline std::string SharedStringBuilder;

// Up to `sigFigs` components out of days, hours, minutes and seconds, largest first, zero
// components skipped and the rest cut off: 3661 with 2 gives "1H 1M". Zero or negative
// seconds give "0S"; a positive time with sigFigs < 1 gives empty text.
std::string TimeToHuman(int32_t inTime, int32_t sigFigs);
// Seconds as any value convertible to a 32-bit int (text is parsed, fractions round half to
// even); throws ValueConversionError otherwise.
std::string TimeToHuman(const Value& inTime, int32_t sigFigs);
// Other numbers go through the same conversion, so 59.5 seconds show as 1M, not as 59S.
template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, int32_t>)
std::string TimeToHuman(T inTime, int32_t sigFigs) {
    return TimeToHuman(Value(inTime), sigFigs);
}

// ---- Clock and conversions -----------------------------------------------------------------

// Seconds since 1970-01-01 00:00:00 UTC, with fraction. Every time stamp of the game reads it.
double UnixSystemTime();

// "#RRGGBB", "RRGGBB", "#RRGGBBAA", "RRGGBBAA" (hex, either case) or "r,g,b[,...]" with decimal
// pieces from 0 to 255. Throws ValueConversionError for a bad hex digit or a piece that is no
// number, std::out_of_range for fewer than three comma pieces.
Color StringToColor(const Value& s);

// The value conversion of the whole game (text parsed, fractions half to even); throws
// ValueConversionError.
int32_t ToInt32(const Value& o);

// The first character (code point) in upper case, the rest unchanged. Empty text stays empty.
std::string ToUpperFirstLetter(std::string_view s);

// "Version.SubVersion.Build" from Config: "1.0.7".
std::string VersionString();

// ---- Digests and encodings -----------------------------------------------------------------

// MD5 of the UTF-8 bytes as 32 lower-case hex digits. Safe from any thread.
std::string MD5(std::string_view strToEncrypt);
// Standard Base64 ("+", "/", "=" padding, no line breaks).
std::string Base64Encode(std::string_view plainText);
// The bytes back. Throws ValueConversionError for text that is not padded standard Base64
// (a length that is not a multiple of 4, a character outside the alphabet, misplaced "=").
std::string Base64Decode(std::string_view base64Text);

// ---- Lists and words -----------------------------------------------------------------------

// The generator of Shuffle, made on first use and seeded from the clock.
inline std::mt19937& rng() {
    static std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return generator;
}

// Fisher-Yates in place with rng(). A list of 0 or 1 elements draws nothing.
template <class List>
void Shuffle(List& list) {
    auto first = std::begin(list);
    auto n = static_cast<std::ptrdiff_t>(std::size(list));
    while (n > 1) {
        std::uniform_int_distribution<std::ptrdiff_t> pick(0, n - 1);
        std::ptrdiff_t k = pick(rng());
        --n;
        std::iter_swap(first + k, first + n);
    }
}

// Edit distance over UTF-16 code units (the text is UTF-8; bytes that are not UTF-8 count as
// one replacement unit each), case-sensitive, each insertion, deletion or substitution 1.
int32_t LevenshteinDistance(std::string_view s, std::string_view t);

// The index of the first entry at the smallest distance from `s`, skipping entries shorter
// than `s`; 0 when none qualifies.
int32_t FindClosestMatchStringIndex(std::string_view s, const std::vector<std::string>& list);

}  // namespace Helpers
}  // namespace vantrel
