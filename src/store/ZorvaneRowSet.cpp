/*
 * Keeps rows in a vector, which fixes their iteration order, beside a hash index from row key to
 * vector position; put and eraseAt are where the two change, and they keep them in step. Lookups
 * by key parts go through the index and fall back to create, which stores the row, raises the
 * version, marks the owning object dirty and then raises onAdd. deleteRow follows the same path in
 * reverse. Iterators remember the version they started with, so a structural change shows at their
 * next step. Constructors and where fill a set through put alone, without events or dirty marks.
 */
#include "store/ZorvaneRowSet.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/platform/Log.h"
#include "store/Schema.h"
#include "store/ZorvaneObject.h"

namespace vantrel {
namespace {

// Parts 3 and "a" give "3|a"; a single part gives its plain text, and no parts give an empty key.
std::string joinKey(const std::vector<Value>& parts) {
    std::string key;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) key += '|';
        key += toText(parts[i]);
    }
    return key;
}

// Compact, like Value::dump(); text that is not valid UTF-8 gets replacement characters.
void appendJson(std::string& out, const Value& v) { out += v.dump(-1, ' ', false, Value::error_handler_t::replace); }

// What `where` compares a missing cell as: the zero value of the kind it is compared with.
Value zeroOfKind(const Value& v) {
    switch (v.type()) {
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned: return Value(0);
        case Value::value_t::number_float: return Value(0.0);
        case Value::value_t::boolean: return Value(false);
        case Value::value_t::array: return Value::array();
        // Nothing in where catches this, so a query against a text ends with the exception at the
        // first row that lacks the column.
        case Value::value_t::string: throw ValueConversionError("a missing cell cannot be compared with a text");
        // A null value lands here, so comparing with "=" against null matches rows that lack the
        // cell.
        default: return Value();
    }
}

// v converted to the kind of `like`; false when it does not convert.
bool convertToKindOf(const Value& v, const Value& like, Value& out) {
    try {
        switch (like.type()) {
            case Value::value_t::number_integer:
            case Value::value_t::number_unsigned: out = toInt64(v); return true;
            case Value::value_t::number_float: out = toDouble(v); return true;
            case Value::value_t::boolean: out = toBool(v); return true;
            case Value::value_t::string: out = toText(v); return true;
            default: out = v; return true;
        }
    } catch (const ValueConversionError&) {
        return false;
    }
}

// The caller passes just the four ordering operators, which is why the last return can stand for
// "<=" without testing it. A value that does not convert makes the comparison false in either
// direction.
bool compareAsFloats(const Value& v1, const std::string& oper, const Value& v2) {
    float a = 0, b = 0;
    try {
        a = toFloat(v1);
        b = toFloat(v2);
    } catch (const ValueConversionError&) {
        return false;
    }
    if (oper == ">") return a > b;
    if (oper == ">=") return a >= b;
    if (oper == "<") return a < b;
    return a <= b;
}

}  // namespace

ZorvaneRowSet::ZorvaneRowSet(ZorvaneObject* zorvaneObject, std::string name)
    : _zorvaneObject(zorvaneObject), _name(std::move(name)) {}

ZorvaneRowSet::ZorvaneRowSet(ZorvaneObject* zorvaneObject, std::string name, std::vector<Entry> rows)
    : _zorvaneObject(zorvaneObject), _name(std::move(name)) {
    // The given keys are used as they are, not recomputed from the cells; a repeated key replaces
    // the earlier row but keeps its position.
    for (auto& [key, row] : rows) put(key, std::move(row));
}

ZorvaneRowSet::ZorvaneRowSet(ZorvaneObject* zorvaneObject, std::string name, const Value& rawRows)
    : _zorvaneObject(zorvaneObject), _name(std::move(name)) {
    load(rawRows);
}

ZorvaneRowSet::ZorvaneRowSet(ZorvaneObject* zorvaneObject, std::string name, Value&& rawRows)
    : _zorvaneObject(zorvaneObject), _name(std::move(name)) {
    load(std::move(rawRows));
}

template <class Rows>
void ZorvaneRowSet::load(Rows&& rawRows) {
    // Anything but an object leaves the set empty instead of failing. The member names are ignored
    // below, since each row's key comes from its cells.
    if (!rawRows.is_object()) return;
    for (auto& cells : rawRows) {
        if (!cells.is_object()) continue;  // a row is a map of cells; anything else is no row
        ZorvaneRowPtr row;
        // Rows deduces to a plain Value only for the rvalue constructor, so cells are moved out
        // there and copied for a const source.
        if constexpr (std::is_rvalue_reference_v<Rows&&>) row = ZorvaneRow::Make(this, std::move(cells));
        else row = ZorvaneRow::Make(this, cells);
        // The key is taken in its own statement because put receives the row by value: in one
        // call, the move could empty the pointer before rowKey() ran.
        const std::string key = row->rowKey();
        put(key, std::move(row));
    }
}

// Null when the set has no owning object or the schema lists nothing for it; create then skips its
// key check.
const std::vector<std::string>* ZorvaneRowSet::keyColumns() const {
    return _zorvaneObject ? Config::ZorvaneKeyColumns(_zorvaneObject->className(), _name) : nullptr;
}

ZorvaneRowPtr ZorvaneRowSet::findByKey(const std::string& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : _rows[it->second].second;
}

ZorvaneRowPtr ZorvaneRowSet::getByParts(const std::vector<Value>& parts) {
    if (auto row = findByKey(joinKey(parts))) return row;
    Value vals = Value::object();
    // Pairs parts with key columns by position: columns a and b with parts 3 and "x" give cells
    // a=3, b="x". Extra parts are dropped; with too few, a column stays unset and create returns
    // null.
    if (const auto* keys = keyColumns())
        for (size_t i = 0; i < keys->size() && i < parts.size(); ++i) vals[(*keys)[i]] = parts[i];
    return create(std::move(vals));
}

ZorvaneRowPtr ZorvaneRowSet::create(Value vals) {
    if (!vals.is_object()) vals = Value::object();
    if (const auto* keys = keyColumns()) {
        for (const auto& column : *keys) {
            // Only presence is checked, so a key column holding null passes. The check comes
            // before anything is stored, and a refused row leaves the set, version and dirty state
            // untouched.
            if (!vals.contains(column)) {
                Debug::log("KEY COLUMN " + column + " NOT SET!");
                return nullptr;
            }
        }
    }
    auto row = ZorvaneRow::Make(this, std::move(vals));
    // An existing row with this key is replaced in its place, and the version still rises and
    // onAdd is still raised.
    put(row->rowKey(), row);
    ++_version;
    becomeDirty();
    // Raised last, so handlers already find the row in the set; the local pointer keeps the row
    // alive for the return even if a handler deletes it.
    onAdd.raise(*row);
    return row;
}

ZorvaneRowPtr ZorvaneRowSet::createAutoIncrement(Value vals) {
    if (!vals.is_object()) vals = Value::object();
    const float m = max("id");
    const float top = static_cast<float>(std::numeric_limits<int32_t>::max() - 1);
    // Overwrites an id passed in by the caller. Ids 1 and 7 give 8: gaps are not filled.
    vals["id"] = static_cast<int32_t>(std::min(m, top)) + 1;
    return create(std::move(vals));
}

// Leaves version, dirty mark and events to the caller, so loading and filtering stay silent.
void ZorvaneRowSet::put(const std::string& key, ZorvaneRowPtr row) {
    auto it = _index.find(key);
    if (it != _index.end()) {
        _rows[it->second].second = std::move(row);
        return;
    }
    // The size before the append is the new row's position, so the index entry has to be made
    // first.
    _index.emplace(key, _rows.size());
    _rows.emplace_back(key, std::move(row));
}

void ZorvaneRowSet::eraseAt(size_t index) {
    // Uses the key the row was stored under, which may differ from its current cells, and reads it
    // before the entry is gone.
    _index.erase(_rows[index].first);
    _rows.erase(_rows.begin() + static_cast<std::ptrdiff_t>(index));
    // Rows behind the gap moved down by one: removing position 1 of 4 renumbers old positions 2
    // and 3 to 1 and 2. The cost grows with the rows that follow.
    for (size_t i = index; i < _rows.size(); ++i) _index[_rows[i].first] = i;
}

void ZorvaneRowSet::deleteRow(ZorvaneRow& row) {
    auto keep = row.weak_from_this().lock();  // the row outlives its removal from the set
    // The entry under the row's key, as computed from its cells now; when a key cell was
    // rewritten since, the row is found by identity instead, so no other row is removed.
    auto it = _index.find(row.rowKey());
    if (it != _index.end() && _rows[it->second].second.get() == &row) {
        eraseAt(it->second);
        ++_version;
    } else if (int i = indexOf(row); i >= 0) {
        eraseAt(static_cast<size_t>(i));
        ++_version;
    }
    // Reached even when the row was not in this set: the object is marked dirty and both events
    // are raised, but the version stays.
    becomeDirty();
    row.onDelete.raise(row);
    onDelete.raise(row);
}

void ZorvaneRowSet::becomeDirty() {
    if (_zorvaneObject) _zorvaneObject->becomeDirty();
}

void ZorvaneRowSet::reportUpdate(ZorvaneRow& row) { onUpdate.raise(row); }

Value ZorvaneRowSet::raw() const {
    Value out = Value::object();
    for (const auto& [key, row] : _rows) out[key] = row->raw();
    return out;
}

void ZorvaneRowSet::appendRawText(std::string& out) const {
    out += '{';
    bool first = true;
    for (const auto& [key, row] : _rows) {
        if (!first) out += ',';
        first = false;
        // The key passes through Value so that quotes and control characters in it are escaped.
        appendJson(out, Value(key));
        out += ':';
        appendJson(out, row->raw());
    }
    out += '}';
}

ZorvaneRowSet ZorvaneRowSet::where(const std::string& column, const std::string& oper, const Value& value) const {
    ZorvaneRowSet filtered(_zorvaneObject, _name);
    for (const auto& [key, row] : _rows) {
        const Value* cell = row->find(column);
        // With an integer value, a missing cell counts as 0, so "<" 1 keeps rows without the
        // column.
        const bool keepRow = cell ? test(*cell, oper, value) : test(zeroOfKind(value), oper, value);
        // The filtered set shares the row objects and keeps their stored keys and relative order.
        if (keepRow) filtered.put(key, row);
    }
    return filtered;
}

bool ZorvaneRowSet::test(const Value& v1, const std::string& oper, const Value& v2) {
    // Membership reuses "=" for each element, so conversion follows the element's kind. Against a
    // non-array, "in" is false and "notIn" is true.
    if (oper == "in" || oper == "notIn") {
        bool found = false;
        if (v2.is_array())
            for (const auto& e : v2)
                if ((found = test(v1, "=", e))) break;
        return oper == "in" ? found : !found;
    }
    Value converted;
    // A cell that does not convert fails every operator from here on, "!=" included, whereas
    // "notIn" accepts it because it negates the search.
    if (!convertToKindOf(v1, v2, converted)) return false;
    if (oper == "=") return converted == v2;
    if (oper == "!=") return !(converted == v2);
    // Ordering works on the original cell; the conversion above only decides whether the
    // comparison takes place.
    if (oper == ">" || oper == ">=" || oper == "<" || oper == "<=") return compareAsFloats(v1, oper, v2);
    return false;
}

std::vector<ZorvaneRowPtr> ZorvaneRowSet::sort(const std::string& column, bool desc) const {
    std::vector<std::pair<double, ZorvaneRowPtr>> keyed;
    keyed.reserve(_rows.size());
    for (const auto& [key, row] : _rows) {
        double d = 0;
        if (!parseDouble(row->get<std::string>(column), d)) d = 0;
        keyed.emplace_back(d, row);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [desc](const auto& a, const auto& b) {
        // Descending swaps the operands instead of reversing the result, so rows with equal values
        // keep their set order both ways.
        return desc ? b.first < a.first : a.first < b.first;
    });
    std::vector<ZorvaneRowPtr> out;
    out.reserve(keyed.size());
    for (auto& [d, row] : keyed) out.push_back(std::move(row));
    return out;
}

int32_t ZorvaneRowSet::distinct(const std::string& column) const {
    std::vector<Value> seen;
    for (const auto& [key, row] : _rows) {
        const Value* cell = row->find(column);
        // A missing cell counts as null, so all rows without the column add one value together:
        // cells 1, 1 and missing give 2.
        Value v = cell ? *cell : Value();
        if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(std::move(v));
    }
    return static_cast<int32_t>(seen.size());
}

float ZorvaneRowSet::sum(const std::string& column) const {
    float total = 0;
    for (const auto& [key, row] : _rows) total += row->get<float>(column);
    return total;
}

float ZorvaneRowSet::max(const std::string& column) const {
    // Starting from 0 means the result is never negative: cells -5 and -2 give 0, as does an empty
    // set. Missing cells are skipped.
    float m = 0;
    for (const auto& [key, row] : _rows)
        if (const Value* cell = row->find(column)) m = std::max(m, toFloat(*cell));
    return m;
}

std::vector<ZorvaneRowPtr> ZorvaneRowSet::toList() const {
    std::vector<ZorvaneRowPtr> out;
    out.reserve(_rows.size());
    for (const auto& [key, row] : _rows) out.push_back(row);
    return out;
}

// Compares addresses, not keys or cells, which lets deleteRow find a row whose key cells have
// changed.
int ZorvaneRowSet::indexOf(const ZorvaneRow& row) const {
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i].second.get() == &row) return static_cast<int>(i);
    return -1;
}

ZorvaneRowSet::Iterator& ZorvaneRowSet::Iterator::operator++() {
    // Checked before advancing, so a loop that deletes a row and breaks out at once does not
    // throw.
    if (_set->_version != _version)
        throw RowSetModifiedError("rows of \"" + _set->name() + "\" were created or deleted during a walk");
    ++_index;
    return *this;
}

}  // namespace vantrel
