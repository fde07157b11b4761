/*
 * Turns dynamic JSON values into typed ones. Numbers, booleans and strings are each handled by the
 * value's stored type, and strings go through the two parse functions, which report failure by
 * returning false. The conversions turn that failure, a wrong type or a number out of range into a
 * ValueConversionError raised by one shared helper. The narrower conversions build on the wider
 * ones, so int32 follows the int64 rules and float the double rules.
 */
#include "engine/base/Value.h"

#include "engine/base/TextForm.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace vantrel {
namespace {

// The result is a view into the caller's text, so it lives no longer than that text does. Text of
// blanks alone gives an empty view.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string describe(const Value& v) {
    std::string d = v.dump();
    if (d.size() > 40) d = d.substr(0, 40) + "...";
    return d;
}

// Being noreturn lets the switches below end in this call without a dummy return value.
[[noreturn]] void fail(const Value& v, const char* target) {
    throw ValueConversionError(fmt::format("cannot convert {} ({}) to {}", describe(v), v.type_name(), target));
}

// Nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double d) {
    return std::nearbyint(d);  // default rounding mode is round-to-nearest-even
}

}  // namespace

bool parseInt64(std::string_view text, int64_t& out) {
    text = trim(text);
    // from_chars accepts a leading minus but no plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed: "12abc" stops at "a" and returns false, although `out`
    // already holds 12. Use `out` only after a true result.
    return ec == std::errc() && p == text.data() + text.size();
}

bool parseDouble(std::string_view text, double& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

int64_t toInt64(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer: return v.get<int64_t>();
        case Value::value_t::number_unsigned: {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) fail(v, "a 64-bit integer");
            return static_cast<int64_t>(u);
        }
        case Value::value_t::number_float: {
            double r = roundHalfEven(v.get<double>());
            // The limits are -2^63 and 2^63 as doubles. The lower one fits an int64 and passes,
            // the upper one does not, hence < against >=. The check must precede the cast, which
            // is undefined for NaN or values out of range.
            if (!std::isfinite(r) || r < -9.2233720368547758e18 || r >= 9.2233720368547758e18) fail(v, "a 64-bit integer");
            return static_cast<int64_t>(r);
        }
        case Value::value_t::boolean: return v.get<bool>() ? 1 : 0;
        case Value::value_t::string: {
            int64_t out = 0;
            if (!parseInt64(v.get_ref<const std::string&>(), out)) fail(v, "an integer");
            return out;
        }
        default: fail(v, "an integer");
    }
}

int32_t toInt32(const Value& v) {
    // Rounding comes before the range check: 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.5 rounds to 2147483648 and fails.
    int64_t i = toInt64(v);
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) fail(v, "a 32-bit integer");
    return static_cast<int32_t>(i);
}

double toDouble(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float: return v.get<double>();
        case Value::value_t::boolean: return v.get<bool>() ? 1.0 : 0.0;
        case Value::value_t::string: {
            double out = 0;
            if (!parseDouble(v.get_ref<const std::string&>(), out)) fail(v, "a number");
            return out;
        }
        default: fail(v, "a number");
    }
}

float toFloat(const Value& v) { return static_cast<float>(toDouble(v)); }

bool toBool(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float: return v.get<double>() != 0.0;
        case Value::value_t::boolean: return v.get<bool>();
        case Value::value_t::string: {
            auto t = trim(v.get_ref<const std::string&>());
            // Only the value's side is lowercased, so `word` must be given in lower case.
            auto eq = [&](std::string_view word) {
                if (t.size() != word.size()) return false;
                for (size_t i = 0; i < t.size(); ++i)
                    if (std::tolower(static_cast<unsigned char>(t[i])) != word[i]) return false;
                return true;
            };
            if (eq("true")) return true;
            if (eq("false")) return false;
            // Text such as "1" or "" fails, although the number 1 converts to true.
            fail(v, "a boolean");
        }
        default: fail(v, "a boolean");
    }
}

std::string toText(const Value& v) { return textForm(v); }

Value fromFloat(float f) {
    if (!std::isfinite(f)) return Value(static_cast<double>(f));
    double d = 0;
    std::string s = fmt::format("{}", f);
    parseDouble(s, d);
    return Value(d);
}

}  // namespace vantrel
