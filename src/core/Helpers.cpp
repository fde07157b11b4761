/*
 * Converts amounts, durations, colours, digests and Base64 to or from text, and compares words by
 * edit distance. An amount takes two steps: SigFigs rounds a float and picks its digits from
 * plainDigits, then the SigFigNumber it returns joins number and suffix when printed. Capitalising
 * and word matching share one UTF-8 decoder, nextCodePoint, which replaces malformed bytes instead
 * of failing. Malformed colour and Base64 text ends in an exception, not a default value.
 * TimeToHuman remembers its last request and answer between calls; the other conversions work from
 * their arguments.
 */
#include "core/Helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>
#include <stdexcept>

#include <locale.h>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "core/Config.h"
#include "engine/base/Time.h"

namespace vantrel {
namespace {

// ---- Plain digits of a whole float ----------------------------------------------------------

constexpr int kMaxDigits = 40;  // the largest float has 39 integer digits

// Writes a non-negative whole float as plain decimal digits, no exponent. The digits are the
// float's own shortest form padded with zeros, so 1e18f writes as 1 and 18 zeros although the
// float's exact binary value is 999,999,984,306,749,440. Below 2^24 that is the exact integer.
int plainDigits(float wholeValue, char (&out)[kMaxDigits]) {
    char sci[32];
    auto res = std::to_chars(sci, sci + sizeof sci, wholeValue, std::chars_format::scientific);
    const char* e = std::find(sci, res.ptr, 'e');
    // For 1234 the text is "1.234e+03": exponent 3, so four integer digits. Zero is "0e+00" and
    // gives the single digit 0.
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over first.
    std::from_chars(e + 1 + (e[1] == '+'), res.ptr, exponent);
    int len = exponent + 1;
    int written = 0;
    for (const char* p = sci; p < e && written < len; ++p)
        if (*p != '.') out[written++] = *p;
    // The shortest form may hold fewer digits than the number has: "1e+18" supplies one digit and
    // the other 18 places are filled here.
    std::fill(out + written, out + len, '0');
    return len;
}

// ---- UTF-8 to UTF-16 ------------------------------------------------------------------------

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; a byte that starts no valid sequence gives the
// replacement character and advances by one.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    // Bytes are read as unsigned; a signed char above 0x7F would turn negative and fail the range
    // tests below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The number of continuation bytes the lead byte announces. 0x80 to 0xBF only continue a
    // sequence, 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would pass
    // U+10FFFF, so these give -1.
    int extra = b0 >= 0xF0 && b0 <= 0xF4 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return kReplacement;
    }
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh: E2 41 gives a replacement, then "A".
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest code point that needs each length, indexed by `extra`. A smaller result is an
    // overlong form, such as C0-style padding in E0 80 80, which decodes to 0.
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += 1 + extra;
    return cp;
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // The byte count is an upper bound: sequences of one to three bytes become one unit, and four
    // bytes become two.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = nextCodePoint(s, i);
        if (cp >= 0x10000) {
            // Code points above U+FFFF need a surrogate pair. U+1F600 leaves 0xF600, whose upper
            // ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Writes the lead byte with the length marker, then six bits per continuation byte, highest bits
// first: U+00E9 becomes C3 A9. It does no validation, so the caller must pass a real code point.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

int32_t levenshtein(const std::u16string& s, const std::u16string& t) {
    const size_t n = s.size(), m = t.size();
    if (n == 0) return static_cast<int32_t>(m);
    if (m == 0) return static_cast<int32_t>(n);
    // Cell (i, j) holds the distance between the first i units of s and the first j units of t.
    // The whole table is kept, so memory and time grow with the product of the lengths.
    std::vector<int32_t> d((n + 1) * (m + 1));
    auto at = [&](size_t i, size_t j) -> int32_t& { return d[i * (m + 1) + j]; };
    // Against an empty prefix, the distance is the other prefix's length: all deletions down the
    // column, all insertions along the row.
    for (size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<int32_t>(i);
    for (size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int32_t>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            int32_t cost = s[i - 1] == t[j - 1] ? 0 : 1;
            // The three candidates are deleting from s, inserting from t, and matching or
            // substituting. Row order ensures that all three neighbours are already final.
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
        }
    return at(n, m);
}

// ---- Colours --------------------------------------------------------------------------------

float hexChannel(std::string_view text, size_t pair) {
    // The caller must have checked that the text reaches past this pair, because the two
    // characters are read without a bounds check.
    unsigned value = 0;
    const char* b = text.data() + pair * 2;
    // from_chars stops quietly at the first non-digit, so "1g" would pass as 1; comparing the end
    // pointer rejects it. "80" gives 128 / 255, about 0.502.
    auto [p, ec] = std::from_chars(b, b + 2, value, 16);
    if (ec != std::errc() || p != b + 2)
        throw ValueConversionError(fmt::format("'{}' is not a hexadecimal colour", text));
    return static_cast<float>(value) / 255.0f;
}

float decimalChannel(std::string_view piece) {
    double value = 0;
    if (!parseDouble(piece, value))
        throw ValueConversionError(fmt::format("colour component '{}' is not a number", piece));
    return static_cast<float>(value / 255.0);
}

// ---- Base64 ---------------------------------------------------------------------------------

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// OpenSSL takes int lengths; long texts go through in chunks that keep whole 3-byte groups.
constexpr size_t kEncodeChunk = 3 << 20;
// A multiple of 4, so no character group is split. A full chunk decodes to 3 << 20 bytes, the size
// of an encoding chunk.
constexpr size_t kDecodeChunk = 4 << 20;

}  // namespace

// ---- SigFigNumber ---------------------------------------------------------------------------

std::string_view SigFigNumber::suffix() const {
    // The division is integral, so powers 36 to 38 share the last suffix and 39 is the first one
    // refused. SigFigs produces only multiples of 3, up to 36.
    if (power < 0 || power / 3 >= static_cast<int32_t>(Magnitutes.size()))
        throw std::out_of_range(fmt::format("no magnitude suffix for power {}", power));
    return Magnitutes[power / 3];
}

std::string SigFigNumber::ToString() const {
    return fmt::format("{:.7g}{}", significance, suffix());
}

std::string SigFigNumber::ToStringPadded() const {
    // The width is chosen by magnitude, so a negative amount gets the same decimals as its
    // positive twin: -1.2 prints as -1.20.
    float magnitude = std::fabs(significance);
    if (magnitude < 10) return fmt::format("{:.2f}{}", significance, suffix());
    if (magnitude < 100) return fmt::format("{:.1f}{}", significance, suffix());
    return ToString();
}

namespace Helpers {

// ---- Amounts --------------------------------------------------------------------------------

SigFigNumber SigFigs(float f) {
    float rounded = std::nearbyint(f) + 0.0f;  // ties to even; + 0 turns -0 into 0
    // Infinity and NaN have no digits to cut, so they pass through with power 0 before plainDigits
    // sees them.
    if (!std::isfinite(rounded)) return {rounded, 0};
    char d[kMaxDigits];
    int len = plainDigits(std::fabs(rounded), d);
    // Up to 999 nothing needs cutting. This return also guarantees that d[3] exists below.
    if (len <= 3) return {rounded, 0};

    int lead = (d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0');
    if (d[3] >= '5') ++lead;  // only the first dropped digit rounds
    // The amount is now about lead * 10^n. The power must be a multiple of 3, so it is raised to
    // the next one and lead is divided to match: 45,678 has lead 457 and n = 2, giving 45.7 and
    // power 3; 1,234,567 has lead 123 and n = 4, giving 1.23 and power 6.
    int n = len - 3;
    SigFigNumber out;
    switch (n % 3) {
        case 0: out = {static_cast<float>(lead), n}; break;
        case 1: out = {static_cast<float>(lead) / 100.0f, n + 2}; break;
        default: out = {static_cast<float>(lead) / 10.0f, n + 1}; break;
    }
    if (rounded < 0) out.significance = -out.significance;
    return out;
}

// ---- Durations ------------------------------------------------------------------------------

std::string TimeToHuman(int32_t secs, int32_t sigFigs) {
    // Both arguments form the key, since the same time cut to another number of components reads
    // differently.
    if (secs == sTTHLastTime && sigFigs == sTTHLastSig) return sTTHLastRet;
    sTTHLastTime = secs;
    sTTHLastSig = sigFigs;
    if (secs <= 0) {
        sTTHLastRet = "0S";
        return sTTHLastRet;
    }
    std::string& b = SharedStringBuilder;
    b.clear();
    auto out = std::back_inserter(b);
    // Counts components actually written. Zero ones use up no place, so 3605 with 2 gives "1H 5S".
    int32_t shown = 0;
    // Days are the largest unit and do not wrap, while each smaller unit is taken from the
    // remainder of the one above.
    if (sigFigs >= 1 && secs >= 86400) {
        fmt::format_to(out, "{}D ", secs / 86400);
        shown = 1;
    }
    if (secs % 86400 >= 3600 && shown < sigFigs) {
        fmt::format_to(out, "{}H ", secs % 86400 / 3600);
        ++shown;
    }
    if (secs % 3600 >= 60 && shown < sigFigs) {
        fmt::format_to(out, "{}M ", secs % 3600 / 60);
        ++shown;
    }
    if (secs % 60 != 0 && shown < sigFigs) fmt::format_to(out, "{}S ", secs % 60);
    // Every component ends in one space; drop it.
    if (!b.empty()) b.pop_back();
    sTTHLastRet = b;
    return sTTHLastRet;
}

std::string TimeToHuman(const Value& inTime, int32_t sigFigs) { return TimeToHuman(toInt32(inTime), sigFigs); }

// ---- Clock and conversions ------------------------------------------------------------------

double UnixSystemTime() { return Time::unixTime(); }

Color StringToColor(const Value& s) {
    std::string text = toText(s);
    std::string_view v = text;
    if (!v.empty() && v.front() == '#') v.remove_prefix(1);
    // Length alone selects the hexadecimal forms, after an optional "#" is removed; six digits
    // mean full opacity.
    if (v.size() == 6) return {hexChannel(v, 0), hexChannel(v, 1), hexChannel(v, 2), 1.0f};
    if (v.size() == 8) return {hexChannel(v, 0), hexChannel(v, 1), hexChannel(v, 2), hexChannel(v, 3)};

    std::string_view pieces[3];
    size_t count = 0, start = 0;
    // Stops after the third piece, which still ends at its comma, so "255,128,0,64" reads as 255,
    // 128, 0 and the rest is ignored.
    while (count < 3) {
        size_t comma = v.find(',', start);
        pieces[count++] = v.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count < 3)
        throw std::out_of_range(fmt::format("colour '{}' has {} of 3 comma-separated components", text, count));
    return {decimalChannel(pieces[0]), decimalChannel(pieces[1]), decimalChannel(pieces[2]), 1.0f};
}

int32_t ToInt32(const Value& o) { return toInt32(o); }

std::string ToUpperFirstLetter(std::string_view s) {
    if (s.empty()) return {};
    size_t next = 0;
    char32_t first = nextCodePoint(s, next);
    // Text that starts with a malformed byte is returned whole, keeping its original bytes instead
    // of writing a replacement character.
    if (first == kReplacement) return std::string(s);
    char32_t upper;
    if (first < 0x80) {
        upper = static_cast<char32_t>(std::toupper(static_cast<int>(first)));
    } else {
        // Case tables of the C library's UTF-8 locale; without one, non-ASCII letters stay.
        static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        upper = utf8 ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(first), utf8)) : first;
    }
    std::string out;
    // The upper-case letter can take more bytes in UTF-8 than the lower-case one, hence the slack.
    out.reserve(s.size() + 2);
    appendUtf8(out, upper);
    out.append(s.substr(next));
    return out;
}

std::string VersionString() { return fmt::format("{}.{}.{}", Config::Version, Config::SubVersion, Config::Build); }

// ---- Digests and encodings ------------------------------------------------------------------

std::string MD5(std::string_view strToEncrypt) {
    // Fetched once and reused; the digest itself keeps no state between calls.
    // kept across resets: the digest's description, fetched once
    static EVP_MD* sMD5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    // The fetch runs once, so a null result stays and later calls throw here too.
    if (!sMD5) throw std::runtime_error("MD5 is not available from OpenSSL");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, &size, sMD5, nullptr))
        throw std::runtime_error("MD5 digest failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (unsigned int i = 0; i < size; ++i) {
        // The high half of each byte comes first, so byte 0x0A is written as "0a".
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 0x0F];
    }
    return out;
}

std::string Base64Encode(std::string_view plainText) {
    std::string out;
    // Every started group of 3 bytes takes 4 characters: 5 bytes need 8, plus one for the NUL.
    out.resize((plainText.size() + 2) / 3 * 4 + 1);  // + the terminating NUL OpenSSL writes
    size_t written = 0;
    for (size_t pos = 0; pos < plainText.size(); pos += kEncodeChunk) {
        size_t len = std::min(kEncodeChunk, plainText.size() - pos);
        // Each chunk overwrites the NUL left by the one before. Only the last can have an
        // incomplete group, so "=" padding appears only at the end of the text.
        written += EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                   reinterpret_cast<const unsigned char*>(plainText.data() + pos), static_cast<int>(len));
    }
    out.resize(written);
    return out;
}

std::string Base64Decode(std::string_view base64Text) {
    // OpenSSL reads "=" as zero bits anywhere and skips surrounding white space, so the text is
    // checked here: whole 4-character groups of the alphabet, "=" only as the last one or two.
    if (base64Text.size() % 4 != 0)
        throw ValueConversionError(fmt::format("Base64 text of length {} is not a multiple of 4", base64Text.size()));
    // Counts at most two; a third "=" is left for the alphabet check below, which refuses it. The
    // count is needed again to trim the output.
    size_t padding = 0;
    while (padding < 2 && padding < base64Text.size() && base64Text[base64Text.size() - 1 - padding] == '=') ++padding;
    for (size_t i = 0; i < base64Text.size() - padding; ++i)
        if (!isBase64Char(base64Text[i]))
            throw ValueConversionError(fmt::format("character {} of the text is not Base64", i));

    std::string out;
    out.resize(base64Text.size() / 4 * 3 + 1);
    size_t written = 0;
    for (size_t pos = 0; pos < base64Text.size(); pos += kDecodeChunk) {
        size_t len = std::min(kDecodeChunk, base64Text.size() - pos);
        int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                reinterpret_cast<const unsigned char*>(base64Text.data() + pos), static_cast<int>(len));
        if (n < 0) throw ValueConversionError("text is not Base64");
        // The count includes the zero bytes that padding decodes to: "TQ==" reports 3 bytes, and
        // the final resize drops 2 to leave "M".
        written += static_cast<size_t>(n);
    }
    out.resize(written - padding);
    return out;
}

// ---- Lists and words ------------------------------------------------------------------------

int32_t LevenshteinDistance(std::string_view s, std::string_view t) { return levenshtein(toUtf16(s), toUtf16(t)); }

// Lengths are compared in UTF-16 units, like the distances. For "cat" in {"ca", "cart", "cats"}
// the first entry is skipped, the others tie at 1, and index 1 is returned. An empty list also
// gives 0, so the caller must check for entries before indexing.
int32_t FindClosestMatchStringIndex(std::string_view s, const std::vector<std::string>& list) {
    std::u16string word = toUtf16(s);
    int32_t best = 0;
    int32_t bestDistance = 9999999;
    for (size_t i = 0; i < list.size(); ++i) {
        std::u16string entry = toUtf16(list[i]);
        if (entry.size() < word.size()) continue;
        int32_t distance = levenshtein(word, entry);
        // The strict comparison keeps the earliest entry on a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

}  // namespace Helpers
}  // namespace vantrel
