#pragma once
// The text form of a JSON value: integers in plain digits, booleans "True"/"False", text as it
// is, floating-point numbers in their shortest round-trip form (1798108000.0 as "1798108000"),
// null as empty text, and lists and maps as compact JSON.
//
// Header only, so that the reference server forms a game-data stamp's text exactly as the game
// does (the game sends its stamp as this text and the server compares it with its own).

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vantrel {

template <class Json>
std::string textForm(const Json& v) {
    switch (v.type()) {
        case Json::value_t::string: return v.template get<std::string>();
        case Json::value_t::number_integer: return std::to_string(v.template get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(v.template get<std::uint64_t>());
        case Json::value_t::number_float: return fmt::format("{}", v.template get<double>());
        case Json::value_t::boolean: return v.template get<bool>() ? "True" : "False";
        case Json::value_t::null: return {};
        default: return v.dump();
    }
}

}  // namespace vantrel
