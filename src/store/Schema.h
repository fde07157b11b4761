#pragma once
// The schema of the record store: for each record-object class, its row sets in order and the
// key columns of each. A row set without key columns holds at most one row (key "").

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel {

// Row-set name -> key columns, in declaration order.
using RowSetKeys = nlohmann::ordered_map<std::string, std::vector<std::string>>;
// Object class name -> its row sets.
using ZorvaneSchemaMap = std::map<std::string, RowSetKeys>;

namespace Config {

// The one schema. Starts with the built-in entries of `User` (platforms, currencies, stats,
// loots, loot_stats); authentication adds `default` during boot.
ZorvaneSchemaMap& ZorvaneSchema();
// Back to the built-in entries, for test fixtures.
void ResetZorvaneSchema();
// The key columns of a row set, or null when the class or the row set is not in the schema.
const std::vector<std::string>* ZorvaneKeyColumns(const std::string& objectClass, const std::string& rowSet);

}  // namespace Config
}  // namespace vantrel
