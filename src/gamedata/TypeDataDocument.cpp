/*
 * Turns document text into a JSON value through the shared parser.
 */
#include "gamedata/TypeDataDocument.h"

#include "engine/base/JsonDepth.h"

namespace vantrel {

std::optional<Value> TypeDataDocument::Parse(std::string_view text) { return json::parseOutside<Value>(text); }

}  // namespace vantrel
