#pragma once
// The registry of the running game's tables: select a table by name, a row by table name and
// id, ask whether a table exists, and lay temporary overrides over several tables.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"
#include "gamedata/TypeTable.h"

namespace vantrel {

class TypeSelect {
public:
    static TypeSelect& Singleton();
    // A fresh registry, for test fixtures.
    static void ResetStatics();

    // The table, or null after the log line "Type table <name> not found!".
    static TypeTablePtr Select(const std::string& name) { return Singleton().select(name); }
    // The row whose id is `row` converted to a 32-bit int (3, 3.0 and "3" name the same row;
    // 2.5 names row 2, 3.5 row 4); null, silently, when the table or the row is missing or
    // `row` is no number.
    static TypeRowPtr Select(const std::string& name, const Value& row) { return Singleton().select(name, row); }
    static bool Exists(const std::string& name) { return Singleton().exists(name); }
    // dictionary: table name -> (row key -> (column -> value)). Takes back the previous set first.
    static void SetOverrides(const Value& dictionary) { Singleton().setOverrides(dictionary); }

    void reset();
    // Stores the table under name, replacing one of the same name in its place.
    void registerTable(const std::string& name, TypeTablePtr table);
    TypeTablePtr select(const std::string& name) const;
    TypeRowPtr select(const std::string& name, const Value& row) const;
    bool exists(const std::string& name) const { return _index.contains(name); }
    void setOverrides(const Value& dictionary);
    // Writes the saved previous values back (again on every call); added columns stay.
    void restoreOverrides();

    bool loaded() const { return _loaded; }
    // The tables in registration order.
    const std::vector<std::pair<std::string, TypeTablePtr>>& raw() const { return _tables; }
    std::vector<std::string> tableList() const;

private:
    TypeTablePtr find(const std::string& name) const;

    bool _loaded = false;
    std::vector<std::pair<std::string, TypeTablePtr>> _tables;
    std::unordered_map<std::string, size_t> _index;
    std::optional<Value> _typeRestore;
};

}  // namespace vantrel
