#pragma once
// The one dynamic value type of the game (record cells, game-data cells, settings) and the
// one set of rules that turns such a value into a typed one.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace vantrel {

// Ordered so that documents keep the member order they were written in.
using Value = nlohmann::ordered_json;

// A value that cannot become the requested type (null to a number, "abc" to an int, ...).
class ValueConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int32_t toInt32(const Value& v);
int64_t toInt64(const Value& v);
double toDouble(const Value& v);
float toFloat(const Value& v);
bool toBool(const Value& v);
// The text form: integers in plain digits, booleans "True"/"False", text as it is,
// floating-point numbers in their shortest round-trip form, null as empty text, and
// lists and maps as compact JSON.
std::string toText(const Value& v);

// A float stored in a Value keeps its shortest decimal form (0.1f is written as 0.1, not as
// 0.10000000149011612), the way a 32-bit float writes itself.
Value fromFloat(float f);

// Parsing helpers shared with the conversions above (invariant culture: "." is the point).
bool parseInt64(std::string_view text, int64_t& out);
bool parseDouble(std::string_view text, double& out);

template <class T>
T convert(const Value& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return toBool(v);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return toInt32(v);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return toInt64(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return toFloat(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return toDouble(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return toText(v);
    } else if constexpr (std::is_same_v<T, Value>) {
        return v;
    } else {
        static_assert(sizeof(T) == 0, "no value conversion to this type");
    }
}

// The zero value a failed or missing typed read gives: 0, 0.0, false, empty text, null.
template <class T>
T zeroValue() {
    return T{};
}

}  // namespace vantrel
