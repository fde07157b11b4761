/*
 * Decides whether a single value fits the kind its column asks for, and words the complaint when
 * it does not. kindProblem picks the rule and hands the more involved kinds to their own helpers.
 * An empty result means the value fits; otherwise the result is the finished message, in which
 * describe words the value that was found. The table check adds the place and stores it.
 */
#include "gamedata/DataValueKinds.h"

#include <cmath>

namespace vantrel::datacheck {

namespace {

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    // For "  Banner " a is 2 and b is 7, which keeps 6 characters. A text of nothing but spaces
    // and tabs has no first match and gives an empty text.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::optional<std::string> adTypeProblem(const Value& v) {
    if (adTypeName(v)) return std::nullopt;
    return "names no ad format: " + describe(v) + " (expected Rewarded, Interstitial, Banner or 0-2)";
}

std::optional<std::string> versionProblem(const Value& v) {
    auto problem = [&] { return "expected three whole numbers joined by \".\" (such as \"1.0.7\"), found " + describe(v); };
    if (!v.is_string()) return problem();
    const std::string& text = v.get_ref<const std::string&>();
    int parts = 0;
    size_t start = 0;
    // Cuts the text at each dot. "1.0.7" gives parts starting at 0, 2 and 4, and the third finds
    // no further dot and ends the loop. In "1.0." the last part is empty, so it is refused.
    while (true) {
        size_t dot = text.find('.', start);
        std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Digits only, so signs, spaces and letters are refused.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return problem();
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts != 3) return problem();
    return std::nullopt;
}

// Stops at the first entry that is not a text, so one message is given however many are wrong. An
// empty map passes.
std::optional<std::string> translationsProblem(const Value& v, bool textAllowed) {
    if (textAllowed && v.is_string()) return std::nullopt;
    if (!v.is_object()) {
        return std::string(textAllowed ? "expected a text or a map of language code to text" : "expected a map of language code to text") +
               ", found " + describe(v);
    }
    for (auto& [code, text] : v.items()) {
        if (!text.is_string()) return "the translation \"" + code + "\" is " + describe(text) + ", not a text";
    }
    return std::nullopt;
}

// Checks the nesting down to the map of columns. The table names, row keys and column values are
// not compared with the catalogue here.
std::optional<std::string> maskProblem(const Value& v) {
    if (!v.is_object()) return "expected a mask (a map of table to rows), found " + describe(v);
    for (auto& [table, rows] : v.items()) {
        if (!rows.is_object()) return "the mask of table \"" + table + "\" is " + describe(rows) + ", not a map of rows";
        for (auto& [key, columns] : rows.items()) {
            if (!columns.is_object()) {
                return "the mask of row \"" + key + "\" of table \"" + table + "\" is " + describe(columns) + ", not a map of columns";
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> adTypeName(const Value& v) {
    // Starts out of range so that null, true or false, lists, maps and fractional numbers, which
    // set nothing below, end in the refusal.
    int64_t n = -1;
    if (v.is_number_integer()) {
        n = v.get<int64_t>();
    } else if (v.is_string()) {
        std::string text = trimmed(v.get<std::string>());
        // A name must match in upper and lower case; the returned text has its outer blanks
        // removed.
        for (const char* name : kAdTypes) {
            if (text == name) return text;
        }
        if (!parseInt64(text, n)) return std::nullopt;
    }
    // Also guards the array index below, since n comes straight from the document.
    if (n < 0 || n > 2) return std::nullopt;
    return std::string(kAdTypes[n]);
}

std::string describe(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null: return "nothing (null)";
        case Value::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Value::value_t::string: {
            std::string s = v.get<std::string>();
            // Keeps a report line short: a text of 50 bytes is shown as its first 40 and three
            // dots.
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "the text \"" + s + "\"";
        }
        case Value::value_t::array: return "a list";
        case Value::value_t::object: return "a map";
        // The signed, unsigned and floating number types end up here.
        default: return "the number " + toText(v);
    }
}

std::optional<int64_t> wholeNumber(const Value& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 3.0 gives 3, while 3.5 gives nothing. The finite test keeps out infinities and NaN, and
        // the limit stays below the largest int64_t, about 9.22e18, because converting a larger
        // double would be undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::string> kindProblem(Kind kind, const Value& v) {
    switch (kind) {
        case Kind::Int:
            if (wholeNumber(v)) return std::nullopt;
            return "expected a whole number, found " + describe(v);
        case Kind::Float:
            // Whole numbers pass as well, so a price may be written 5 or 5.0.
            if (v.is_number() && std::isfinite(v.get<double>())) return std::nullopt;
            return "expected a number, found " + describe(v);
        case Kind::Text:
            // An empty text is accepted here, unlike for a path.
            if (v.is_string()) return std::nullopt;
            return "expected a text, found " + describe(v);
        case Kind::Path:
            if (v.is_string() && !v.get<std::string>().empty()) return std::nullopt;
            return "expected a resource path, found " + describe(v);
        case Kind::LocalizedText: return translationsProblem(v, true);
        case Kind::Translations: return translationsProblem(v, false);
        case Kind::AdType: return adTypeProblem(v);
        case Kind::Version: return versionProblem(v);
        case Kind::Mask: return maskProblem(v);
        case Kind::Expression:
            // Only the outer shape is tested; the tokens are left to the ExpressionCheck callback
            // of the table check.
            if (v.is_array() || v.is_string()) return std::nullopt;
            return "expected an expression (a list of tokens or a text holding one), found " + describe(v);
        case Kind::Any: return std::nullopt;
    }
    // Each kind returns inside the switch, so this is reached only by a value outside the enum.
    return std::nullopt;
}

}  // namespace vantrel::datacheck
