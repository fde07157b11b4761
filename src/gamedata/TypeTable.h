#pragma once
// A named game-data table: rows in the order of the JSON members they were built from, each
// under its row key (by convention the decimal text of its id), with queries over the rows.
//
// Filtered tables (the where family) are new tables with the same name over the same row
// objects; the rows keep their link to the table they were built in.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Value.h"
#include "gamedata/TypeRow.h"

namespace vantrel {

class TypeTable : public std::enable_shared_from_this<TypeTable> {
public:
    struct Entry {
        std::string key;
        TypeRowPtr row;
    };
    // A random integer in [minInclusive, maxExclusive); the default draws from a generator
    // seeded once per process. Tests set their own.
    using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

    // Builds the rows from the table's JSON form: an object of row key -> column map. A row
    // without "id" gets its key as id text. A table value that is not an object gives an
    // empty table; a row value that is not an object is skipped with a warning.
    static TypeTablePtr Create(std::string name, Value data);
    // A table over existing rows (they keep the table they were built in).
    static TypeTablePtr Create(std::string name, std::vector<Entry> rows);

    const std::string& name() const { return _name; }
    const std::vector<Entry>& data() const { return _entries; }
    int count() const { return static_cast<int>(_entries.size()); }
    std::vector<TypeRowPtr> rows() const;
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    TypeRowPtr row(const std::string& key) const;
    TypeRowPtr row(int32_t id) const { return row(std::to_string(id)); }
    TypeRowPtr operator[](const std::string& key) const { return row(key); }
    TypeRowPtr operator[](int32_t id) const { return row(id); }

    // Text form: "=" keeps rows whose column text equals value, any other oper keeps the
    // others. Numeric forms compare get<int>/get<float> with "=", ">", ">=", "<", "<=", "!=";
    // any other oper keeps nothing. A row without the column throws.
    TypeTablePtr where(const std::string& column, const std::string& oper, const std::string& value) const;
    TypeTablePtr where(const std::string& column, const std::string& oper, const char* value) const {
        return where(column, oper, std::string(value));
    }
    TypeTablePtr where(const std::string& column, const std::string& oper, int32_t value) const;
    TypeTablePtr where(const std::string& column, const std::string& oper, float value) const;
    TypeTablePtr whereIn(const std::string& column, const std::vector<std::string>& values) const;
    TypeTablePtr whereNotIn(const std::string& column, const std::vector<std::string>& values) const;

    TypeRowPtr first() const;
    TypeRowPtr last() const;
    TypeRowPtr random() const;
    // A row chosen with probability proportional to its int column; null for an empty table
    // or when every weight is 0.
    TypeRowPtr randomWeighted(const std::string& column) const;
    // 9999 / -9999 for an empty table.
    float min(const std::string& column) const;
    float max(const std::string& column) const;
    // Rows by the column as floats; values closer than 0.001 are in no particular order.
    std::vector<TypeRowPtr> sort(const std::string& column, bool desc) const;
    // The neighbour of current in sort order, wrapping around. next of a row that is not in
    // the table gives the first row; prev of such a row throws TypeDataError. Null when the
    // table is empty.
    TypeRowPtr next(const TypeRow& current, const std::string& sortColumn) const;
    TypeRowPtr prev(const TypeRow& current, const std::string& sortColumn) const;

    // Overwrites columns of rows by key. In the table "settings" a key may also be a setting's
    // name, and unknown names add settings; afterwards the settings are refreshed. Raises
    // onMaskUpdate at the end.
    void applyMask(const Value& mask);
    // Overrides columns of rows by key; returns the previous values (row key -> column map).
    Value setOverrides(const Value& dictionary);

    Event<> onMaskUpdate;

    static void SetRandomRange(RandomRange random);
    static int Random(int minInclusive, int maxExclusive);

private:
    explicit TypeTable(std::string name) : _name(std::move(name)) {}
    void add(std::string key, TypeRowPtr row);
    TypeTablePtr filtered(const std::function<bool(const TypeRow&)>& keep) const;
    int indexOf(const std::vector<TypeRowPtr>& rows, const TypeRow& current) const;

    std::string _name;
    std::vector<Entry> _entries;
    std::unordered_map<std::string, size_t> _index;

    static inline RandomRange sRandom;
};

}  // namespace vantrel
