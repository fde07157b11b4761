#pragma once
// The check of every table and column the game reads (the catalogue) in a document's "data":
// each table is there and is a map of rows, each row a map with an id the game can find, and
// each column there with a value of the kind its reader expects. `vantrel-data check` runs it
// with its further checks; the game runs it on game data from the server before keeping it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Value.h"
#include "gamedata/DataCheckReport.h"

namespace vantrel::datacheck {

// Checks an expression cell further, once its outer shape fits (the expression language sits
// above game data, so the check of its tokens is handed in).
using ExpressionCheck = std::function<void(const Value& cell, const std::string& column, const Place& place)>;

void checkTables(const Value& data, Report& report, const ExpressionCheck& expressions = {});

// The id of a row as the game sees it: its "id" column, or the row key when it has none.
std::optional<int64_t> rowId(const std::string& key, const Value& row);

}  // namespace vantrel::datacheck
