#pragma once
// Checks a whole game-data document: its shape, every table and column the game reads and the
// kind of every value, then the references between tables.

#include <optional>
#include <string>

#include "Report.h"
#include "engine/scene/Value.h"

namespace vantrel::datacheck {

// Reads and checks a file; a file that cannot be read or is no JSON is a problem as well.
void checkFile(const std::string& path, Report& report);
void checkDocument(const Value& document, Report& report);

// The id of a row as the game sees it: its "id" column, or the row key when it has none.
std::optional<int64_t> rowId(const std::string& key, const Value& row);

}  // namespace vantrel::datacheck
