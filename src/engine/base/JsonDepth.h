#pragma once
// Parsing of JSON that comes from outside the process: server frames, game data, save files,
// requests to the server. The parser keeps its own stack, but copying, writing, comparing and
// walking a document recurse once per level, so a document nested deeper than any real one is
// refused before it is built. Every parse of outside JSON goes through parseOutside.
//
// Header only, so that the reference server uses the same limit and the same check.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vantrel::json {

// Levels of arrays and objects a document may nest. Real documents use fewer than ten.
inline constexpr int kMaxDepth = 128;

// Whether the brackets outside strings of `text` nest at most `maxDepth` deep. For text that is
// valid JSON this is exactly the document's depth; other text fails to parse anyway.
inline bool depthWithin(std::string_view text, int maxDepth = kMaxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The text that parseOutside gives as its error for a document nested too deep.
inline std::string tooDeepMessage() { return "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels"; }

namespace detail {
// The library's document builder, keeping the parser's message instead of throwing it: outside
// text fails to parse often, and a throw per failure is slow.
template <class Json>
struct MessageKeepingSax : nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    explicit MessageKeepingSax(Json& result) : Base(result, /*allow_exceptions=*/false) {}
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        message = ex.what();
        return Base::parse_error(position, token, ex);
    }
    std::string message;
};
}  // namespace detail

// The parsed document, or nothing when `text` is not JSON or nests deeper than kMaxDepth;
// `error`, when given, then receives why (the parser's message, or tooDeepMessage()).
template <class Json = nlohmann::ordered_json>
std::optional<Json> parseOutside(std::string_view text, std::string* error = nullptr) {
    if (!depthWithin(text)) {
        if (error) *error = tooDeepMessage();
        return std::nullopt;
    }
    Json doc;
    detail::MessageKeepingSax<Json> sax(doc);
    // Syntax errors, and numbers too large to hold, end here without a throw.
    if (!Json::sax_parse(text.begin(), text.end(), &sax) || doc.is_discarded()) {
        if (error) *error = sax.message.empty() ? std::string("not JSON") : sax.message;
        return std::nullopt;
    }
    return doc;
}

}  // namespace vantrel::json
