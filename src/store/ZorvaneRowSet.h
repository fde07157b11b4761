#pragma once
// A keyed collection of record rows: lookup and creation by key, deletion, small queries, and
// the events raised when rows are added, changed or deleted.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Value.h"
#include "store/ZorvaneRow.h"

namespace vantrel {

class ZorvaneObject;

// Rows of a set were created or deleted while the set was being walked.
class RowSetModifiedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ZorvaneRowSet {
public:
    using Entry = std::pair<std::string, ZorvaneRowPtr>;  // (row key, row)

    // An empty set.
    ZorvaneRowSet(ZorvaneObject* zorvaneObject, std::string name);
    // A set over the given rows (key -> row), in the given order.
    ZorvaneRowSet(ZorvaneObject* zorvaneObject, std::string name, std::vector<Entry> rows);
    // A set built from a member of a data document: every member's value is a row's cells;
    // keys are computed from the cells (a later row with the same key replaces an earlier one).
    ZorvaneRowSet(ZorvaneObject* zorvaneObject, std::string name, const Value& rawRows);
    // The same, taking the cells over from the member instead of copying them.
    ZorvaneRowSet(ZorvaneObject* zorvaneObject, std::string name, Value&& rawRows);

    ZorvaneRowSet(ZorvaneRowSet&&) = default;
    ZorvaneRowSet& operator=(ZorvaneRowSet&&) = default;
    ZorvaneRowSet(const ZorvaneRowSet&) = delete;
    ZorvaneRowSet& operator=(const ZorvaneRowSet&) = delete;

    const std::string& name() const { return _name; }
    ZorvaneObject* zorvaneObject() const { return _zorvaneObject; }

    // The row whose key is the text forms of `parts` joined by "|", created when missing (one
    // part per key column, in schema order). Null when a key column is not given.
    template <class... Parts>
    ZorvaneRowPtr get(Parts&&... parts) {
        return getByParts({ZorvaneRow::toCell(std::forward<Parts>(parts))...});
    }
    ZorvaneRowPtr operator[](const Value& part) { return getByParts({part}); }
    ZorvaneRowPtr getByParts(const std::vector<Value>& parts);
    // The row stored under a key, or null; creates nothing.
    ZorvaneRowPtr findByKey(const std::string& key) const;

    // A new row whose `id` is one more than the largest `id` in the set (1 in an empty set).
    ZorvaneRowPtr createAutoIncrement(Value vals = Value::object());
    // Removes the row, marks the object dirty, raises the row's onDelete and then the set's.
    void deleteRow(ZorvaneRow& row);
    void becomeDirty();
    // Row key -> the row's cells.
    Value raw() const;
    // Appends raw() as compact JSON text, without building it first.
    void appendRawText(std::string& out) const;

    // Queries. Filtered sets and lists are snapshots of which rows are in the set; cell
    // changes of those rows show through them.
    ZorvaneRowSet where(const std::string& column, const std::string& oper, const Value& value) const;
    static bool test(const Value& v1, const std::string& oper, const Value& v2);
    ZorvaneRowPtr first() const { return _rows.empty() ? nullptr : _rows.front().second; }
    // Numeric order of the cells read as text and parsed as doubles (0 when they do not parse).
    std::vector<ZorvaneRowPtr> sort(const std::string& column, bool desc = false) const;
    // Order of the cells read with get<T>.
    template <class T>
    std::vector<ZorvaneRowPtr> sort(const std::string& column, bool desc = false) const;
    int32_t distinct(const std::string& column) const;
    int32_t count() const { return static_cast<int32_t>(_rows.size()); }
    float sum(const std::string& column) const;
    float max(const std::string& column) const;
    std::vector<ZorvaneRowPtr> toList() const;

    // Raises onUpdate (a row calls it on a changing cell write).
    void reportUpdate(ZorvaneRow& row);

    // A walk over the rows in iteration order. Creating or deleting rows during the walk
    // makes its next step throw RowSetModifiedError; writing cells is allowed.
    class Iterator {
    public:
        using value_type = ZorvaneRowPtr;
        using difference_type = std::ptrdiff_t;
        Iterator(const ZorvaneRowSet* set, size_t index) : _set(set), _index(index), _version(set->_version) {}
        const ZorvaneRowPtr& operator*() const { return _set->_rows[_index].second; }
        Iterator& operator++();
        bool operator==(const Iterator& o) const { return _index == o._index; }
        bool operator!=(const Iterator& o) const { return _index != o._index; }

    private:
        const ZorvaneRowSet* _set;
        size_t _index;
        uint64_t _version;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, _rows.size()); }
    // (key, row) entries in iteration order.
    const std::vector<Entry>& entries() const { return _rows; }
    // Position of a row object in iteration order, or -1.
    int indexOf(const ZorvaneRow& row) const;

    Event<ZorvaneRow&> onUpdate;
    Event<ZorvaneRow&> onDelete;
    Event<ZorvaneRow&> onAdd;

private:
    friend class ZorvaneRow;
    ZorvaneRowPtr create(Value vals);
    template <class Rows>
    void load(Rows&& rawRows);
    // Stores under the key, replacing a row of the same key in its place.
    void put(const std::string& key, ZorvaneRowPtr row);
    void eraseAt(size_t index);
    const std::vector<std::string>* keyColumns() const;

    ZorvaneObject* _zorvaneObject;
    std::string _name;
    std::vector<Entry> _rows;
    std::unordered_map<std::string, size_t> _index;
    uint64_t _version = 0;
};

template <class T>
std::vector<ZorvaneRowPtr> ZorvaneRowSet::sort(const std::string& column, bool desc) const {
    std::vector<std::pair<T, ZorvaneRowPtr>> keyed;
    keyed.reserve(_rows.size());
    for (const auto& [key, row] : _rows) keyed.emplace_back(row->template get<T>(column), row);
    std::stable_sort(keyed.begin(), keyed.end(), [desc](const auto& a, const auto& b) {
        return desc ? b.first < a.first : a.first < b.first;
    });
    std::vector<ZorvaneRowPtr> out;
    out.reserve(keyed.size());
    for (auto& [k, row] : keyed) out.push_back(std::move(row));
    return out;
}

}  // namespace vantrel
