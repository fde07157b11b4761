#include "gamedata/TypeDataDocument.h"

namespace vantrel {

bool TypeDataDocument::DepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}

std::optional<Value> TypeDataDocument::Parse(std::string_view text) {
    if (!DepthWithin(text, kMaxDepth)) return std::nullopt;
    Value doc = Value::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

}  // namespace vantrel
