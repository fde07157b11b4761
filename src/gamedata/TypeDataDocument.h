#pragma once
// Parsing of a game-data document: {"data": {table name: {row key: {column: value}}}, "time": ...}.
// Documents come from disk and from the server, so the parse never throws and refuses nesting
// deeper than any real document has (deep nesting would exhaust the stack in later copies).

#include <optional>
#include <string_view>

#include "engine/base/JsonDepth.h"
#include "engine/base/Value.h"

namespace vantrel {

class TypeDataDocument {
public:
    static constexpr int kMaxDepth = json::kMaxDepth;

    // The parsed JSON, or none when the text is not JSON or nests deeper than kMaxDepth.
    static std::optional<Value> Parse(std::string_view text);
};

}  // namespace vantrel
