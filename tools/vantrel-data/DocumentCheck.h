#pragma once
// Checks a whole game-data document: its shape, every table and column the game reads and the
// kind of every value, then the references between tables.

#include <optional>
#include <string>

#include "engine/base/Value.h"
#include "gamedata/DataCheckReport.h"
#include "gamedata/DataTableCheck.h"

namespace vantrel::datacheck {

// Reads and checks a file; a file that cannot be read or is no JSON is a problem as well.
void checkFile(const std::string& path, Report& report);
void checkDocument(const Value& document, Report& report);

}  // namespace vantrel::datacheck
