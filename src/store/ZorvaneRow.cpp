/*
 * Reads and writes the cells of one record row. A typed read tries the row's own cell first and
 * then the game-data row chosen by its type cell. Every write, give included, ends in store, which
 * changes the cell, marks the record dirty, tells the row set and then raises the row's own
 * events, in that order. Key columns come from the schema, and next and prev ask the row set for
 * the row's place.
 */
#include "store/ZorvaneRow.h"

#include <algorithm>
#include <limits>

#include "gamedata/TypeSelect.h"
#include "store/Schema.h"
#include "store/ZorvaneObject.h"
#include "store/ZorvaneRowSet.h"

namespace vantrel {

ZorvaneRow::ZorvaneRow(ZorvaneRowSet* rowSet, Value data)
    : _rowSet(rowSet), _data(data.is_object() ? std::move(data) : Value::object()) {}

ZorvaneRowPtr ZorvaneRow::Make(ZorvaneRowSet* rowSet, Value data) {
    return std::make_shared<ZorvaneRow>(rowSet, std::move(data));
}

std::string ZorvaneRow::rowKey() const {
    if (!_rowSet || !_rowSet->zorvaneObject()) return {};
    const auto* keys = Config::ZorvaneKeyColumns(_rowSet->zorvaneObject()->className(), _rowSet->name());
    if (!keys) return {};
    std::string key;
    for (size_t i = 0; i < keys->size(); ++i) {
        if (i > 0) key += '|';
        // A missing key cell leaves its place empty but keeps the separator: with key columns a
        // and b, where only b is present and holds 7, the key is "|7".
        if (const Value* cell = find((*keys)[i])) key += toText(*cell);
    }
    return key;
}

TypeRowPtr ZorvaneRow::type() const {
    // Uses find, not get: for a row without this cell, get would call type again and never end.
    const Value* t = find("type");
    if (!t || !_rowSet || !TypeSelect::Exists(_rowSet->name())) return nullptr;
    // Select converts the cell to an int itself and gives null for one that is no number.
    return TypeSelect::Select(_rowSet->name(), *t);
}

template <class T>
T ZorvaneRow::get(const std::string& column) const {
    if (const Value* cell = find(column)) return convert<T>(*cell);
    if (TypeRowPtr typeRow = type(); typeRow && typeRow->has(column)) return typeRow->get<T>(column);
    return zeroValue<T>();
}

template int32_t ZorvaneRow::get<int32_t>(const std::string&) const;
template int64_t ZorvaneRow::get<int64_t>(const std::string&) const;
template float ZorvaneRow::get<float>(const std::string&) const;
template double ZorvaneRow::get<double>(const std::string&) const;
template bool ZorvaneRow::get<bool>(const std::string&) const;
template std::string ZorvaneRow::get<std::string>(const std::string&) const;
template Value ZorvaneRow::get<Value>(const std::string&) const;

const Value* ZorvaneRow::find(const std::string& column) const {
    auto it = _data.find(column);
    return it == _data.end() ? nullptr : &*it;
}

Value ZorvaneRow::operator[](const std::string& column) const {
    const Value* cell = find(column);
    return cell ? *cell : Value();
}

void ZorvaneRow::set(const std::string& column, const Value& value) {
    auto it = _data.find(column);
    // Addresses are compared, not contents: writing 5 from elsewhere over a stored 5 still counts
    // as a change.
    const bool changed = it == _data.end() || &*it != &value;
    // Copied first: `value` may be another cell of this row, which the insertion could move.
    store(column, changed ? Value(value) : Value(), changed);
}

void ZorvaneRow::set(const std::string& column, Value&& value) { store(column, std::move(value), true); }

void ZorvaneRow::store(const std::string& columnRef, Value value, bool changed) {
    // Copied because the name may be a string held in a cell, which this write or a listener could
    // replace.
    const std::string column = columnRef;
    if (changed) {
        _data[column] = std::move(value);
        if (_rowSet) {
            _rowSet->becomeDirty();
            _rowSet->reportUpdate(*this);
        }
    }
    // Listeners get a copy: a listener that writes other cells may move the stored ones.
    const Value current = _data[column];
    // Raised for an unchanged cell too. A listener that writes a cell runs store again inside this
    // call, so the events of that write come before the onUpdate below.
    onCellUpdate.raise(column, current, changed);
    onUpdate.raise(*this);
}

void ZorvaneRow::give(int32_t payout, const std::string& columnName) {
    // Summed wide and held at the int range instead of overflowing.
    int64_t total = int64_t{payout} + get<int32_t>(columnName);
    // With 2,000,000,000 stored, a payout of 500,000,000 leaves 2,147,483,647.
    total = std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    set(columnName, static_cast<int32_t>(total));
}

void ZorvaneRow::give(float payout, const std::string& columnName) {
    set(columnName, payout + get<float>(columnName));
}

void ZorvaneRow::deleteRow() {
    if (_rowSet) _rowSet->deleteRow(*this);
}

ZorvaneRowPtr ZorvaneRow::next() const {
    if (!_rowSet || _rowSet->count() == 0) return nullptr;
    const auto& rows = _rowSet->entries();
    int i = _rowSet->indexOf(*this);
    if (i < 0) return rows.front().second;
    // Of three rows, index 2 leads to (2 + 1) % 3 = 0, the first row.
    return rows[(static_cast<size_t>(i) + 1) % rows.size()].second;
}

ZorvaneRowPtr ZorvaneRow::prev() const {
    if (!_rowSet || _rowSet->count() == 0) return nullptr;
    const auto& rows = _rowSet->entries();
    int i = _rowSet->indexOf(*this);
    // Covers two cases: the first row wraps round to the last, and a row no longer in the set,
    // whose index is negative, also gets the last.
    if (i <= 0) return rows.back().second;
    return rows[static_cast<size_t>(i) - 1].second;
}

}  // namespace vantrel
