#pragma once
// One record row: a map from column name to a dynamic value, with change events and typed
// reads that fall back to the row's game-data row.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "engine/base/Value.h"
#include "gamedata/TypeRow.h"

namespace vantrel {

class ZorvaneRowSet;
class ZorvaneRow;
using ZorvaneRowPtr = std::shared_ptr<ZorvaneRow>;

// Rows always live in shared pointers (see Make): a row handed out stays valid after it is
// deleted from its set, holding its cells and its link to the set.
class ZorvaneRow : public std::enable_shared_from_this<ZorvaneRow> {
public:
    ZorvaneRow(ZorvaneRowSet* rowSet, Value data = Value::object());
    static ZorvaneRowPtr Make(ZorvaneRowSet* rowSet, Value data = Value::object());
    ZorvaneRow(const ZorvaneRow&) = delete;
    ZorvaneRow& operator=(const ZorvaneRow&) = delete;

    ZorvaneRowPtr shared() { return shared_from_this(); }

    ZorvaneRowSet* rowSet() const { return _rowSet; }
    // The cells as a map (column -> value).
    const Value& raw() const { return _data; }
    // The text forms of the key cells (schema order) joined by "|"; "" when the row set or its
    // class is not in the schema.
    std::string rowKey() const;

    // The game-data row this row points to: the row of the table named like the row set,
    // selected by this row's `type`; null when there is no `type` cell or no such table/row.
    TypeRowPtr type() const;

    // Typed read: the cell converted to T (a failed conversion throws ValueConversionError);
    // a missing cell falls back to the game-data row's column, else T's zero value.
    // T: int32_t, int64_t, float, double, bool, std::string, Value.
    template <class T>
    T get(const std::string& column) const;

    bool has(const std::string& column) const { return _data.contains(column); }
    // The stored value, or null when the column is absent.
    const Value* find(const std::string& column) const;
    // The stored value, or a null Value when the column is absent.
    Value operator[](const std::string& column) const;

    // Stores the value, marks the object dirty and raises the events of a cell write. Storing
    // the very object that is already stored (a reference obtained from find) is no change;
    // every other write is.
    void set(const std::string& column, const Value& value);
    void set(const std::string& column, Value&& value);
    // Floats keep their short decimal form; other types become a Value as they are.
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Value>)
    void set(const std::string& column, T&& value) {
        set(column, toCell(std::forward<T>(value)));
    }

    // column := payout + the current value read with get (as int32 or float).
    void give(int32_t payout, const std::string& columnName);
    void give(float payout, const std::string& columnName);

    // rowSet()->deleteRow(*this).
    void deleteRow();
    // Neighbours in the set's iteration order, wrapping around; null when the set is empty.
    ZorvaneRowPtr next() const;
    ZorvaneRowPtr prev() const;

    // (column, value, changed), on every cell write.
    Event<const std::string&, const Value&, bool> onCellUpdate;
    // On every cell write, after onCellUpdate.
    Event<ZorvaneRow&> onUpdate;
    // When the row is deleted from its set.
    Event<ZorvaneRow&> onDelete;

    template <class T>
    static Value toCell(T&& value) {
        if constexpr (std::is_same_v<std::decay_t<T>, float>) return fromFloat(value);
        else return Value(std::forward<T>(value));
    }

private:
    void store(const std::string& column, Value value, bool changed);

    ZorvaneRowSet* _rowSet;
    Value _data;
};

}  // namespace vantrel
