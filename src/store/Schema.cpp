/*
 * Holds the single table of row sets and key columns for record classes; it starts from built-in
 * entries, can be extended through the returned reference, and can be reset.
 */
#include "store/Schema.h"

#include "engine/base/ResetRegistry.h"

namespace vantrel::Config {
namespace {

ZorvaneSchemaMap builtIn() {
    ZorvaneSchemaMap schema;
    RowSetKeys& user = schema["User"];
    user["platforms"] = {"id"};
    user["currencies"] = {"type"};
    user["stats"] = {"tag"};
    user["loots"] = {"id"};
    user["loot_stats"] = {"type"};
    return schema;
}

ZorvaneSchemaMap& instance() {
    // Built on first use, so callers in other files' static initialisers find it ready.
    static ZorvaneSchemaMap schema = builtIn();
    return schema;
}

}  // namespace

ZorvaneSchemaMap& ZorvaneSchema() { return instance(); }

void ResetZorvaneSchema() { instance() = builtIn(); }

// A fresh engine starts with the built-in schema.
[[maybe_unused]] const bool kSchemaResets = ResetRegistry::add("Schema", [] { ResetZorvaneSchema(); });

// The pointer leads into the live table: a reset, or adding row sets to that class, can leave it
// dangling.
const std::vector<std::string>* ZorvaneKeyColumns(const std::string& objectClass, const std::string& rowSet) {
    auto& schema = instance();
    auto cls = schema.find(objectClass);
    if (cls == schema.end()) return nullptr;
    auto set = cls->second.find(rowSet);
    return set == cls->second.end() ? nullptr : &set->second;
}

}  // namespace vantrel::Config
