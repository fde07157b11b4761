#pragma once
// Checks a whole game-data document: its shape, every table and column the game reads and the
// kind of every value, then the references between tables.

#include <optional>
#include <string>

#include "gamedata/DataCheckReport.h"
#include "engine/scene/Value.h"
#include "gamedata/DataTableCheck.h"

namespace vantrel::datacheck {

// Reads and checks a file; a file that cannot be read or is no JSON is a problem as well.
void checkFile(const std::string& path, Report& report);
void checkDocument(const Value& document, Report& report);

}  // namespace vantrel::datacheck
