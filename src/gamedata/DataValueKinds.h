#pragma once
// Whether a JSON value is of the kind a column's reader expects.

#include <optional>
#include <string>

#include "engine/base/Value.h"
#include "gamedata/DataCatalogue.h"

namespace vantrel::datacheck {

// The value as a message shows it: `the text "abc"`, `the number 2.5`, `a list`, ...
std::string describe(const Value& v);

// What is wrong with `v` for a column of `kind`, or nothing when it fits. Expressions and
// masks are only checked for their outer shape here (see ExpressionCheck, ReferenceCheck).
std::optional<std::string> kindProblem(Kind kind, const Value& v);

// A whole number as the game reads it from an int column (nothing for other values).
std::optional<int64_t> wholeNumber(const Value& v);

// The ad formats by name, in the order of their numbers.
inline constexpr const char* kAdTypes[] = {"Rewarded", "Interstitial", "Banner"};

// The ad format a value names (by name or number), as its name.
std::optional<std::string> adTypeName(const Value& v);

}  // namespace vantrel::datacheck
