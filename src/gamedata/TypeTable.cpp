/*
 * Holds one table's rows in document order, with an index from row key to position, and answers
 * queries over them. Filters build a new table that shares the row objects, so a mask or override
 * on a row shows in both tables. Sorting, minimum, maximum and weighted picks read a column from
 * the rows and throw if one lacks it. Masks work in place, can add rows to "settings", and end by
 * raising onMaskUpdate.
 */
#include "gamedata/TypeTable.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "gamedata/SettingsBase.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kTypeTableResets = ResetRegistry::add("TypeTable", [] {
    TypeTable::SetRandomRange(nullptr);
});
namespace {

// int32_t and float both convert to double without loss, so one function serves both numeric
// filters. An unknown operator matches no row and gives an empty table.
bool compare(double a, double b, const std::string& oper) {
    if (oper == "=") return a == b;
    if (oper == ">") return a > b;
    if (oper == ">=") return a >= b;
    if (oper == "<") return a < b;
    if (oper == "<=") return a <= b;
    if (oper == "!=") return a != b;
    return false;
}

// The text form of a column that every row of a text query must have.
std::string columnText(const TypeRow& row, const std::string& column) {
    const Value* v = row.raw(column);
    // raw is silent, so this throw, unlike the one in getRaw, leaves no log line.
    if (!v) throw MissingColumnError(column);
    return toText(*v);
}

bool contains(const std::vector<std::string>& values, const std::string& text) {
    return std::find(values.begin(), values.end(), text) != values.end();
}

}  // namespace

TypeTablePtr TypeTable::Create(std::string name, Value data) {
    TypeTablePtr table(new TypeTable(std::move(name)));
    if (!data.is_object()) return table;
    for (auto& [key, value] : data.items()) {
        if (!value.is_object()) {
            Debug::logWarning("Type table " + table->_name + ": row " + key + " is not an object");
            continue;
        }
        Value columns = std::move(value);
        // A row without "id" takes its key as a text value: key "7" gives the id "7".
        if (!columns.contains("id")) columns["id"] = key;
        // The id text has to be read before the columns are moved into the row. It is fixed from
        // here on, so a mask that changes "id" leaves idText as it was.
        auto row = std::make_shared<TypeRow>(toText(columns["id"]), table);
        row->_columns = std::move(columns);
        table->add(key, std::move(row));
    }
    return table;
}

TypeTablePtr TypeTable::Create(std::string name, std::vector<Entry> rows) {
    TypeTablePtr table(new TypeTable(std::move(name)));
    for (auto& e : rows) table->add(std::move(e.key), std::move(e.row));
    return table;
}

void TypeTable::add(std::string key, TypeRowPtr row) {
    auto it = _index.find(key);
    if (it != _index.end()) {
        // A repeated key replaces the row but keeps its place in the order.
        _entries[it->second].row = std::move(row);
        return;
    }
    // The index copies the key before the next line moves it into the entry; the other way round,
    // it would store a moved-from string.
    _index.emplace(key, _entries.size());
    _entries.push_back({std::move(key), std::move(row)});
}

std::vector<TypeRowPtr> TypeTable::rows() const {
    std::vector<TypeRowPtr> out;
    out.reserve(_entries.size());
    for (auto& e : _entries) out.push_back(e.row);
    return out;
}

TypeRowPtr TypeTable::row(const std::string& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : _entries[it->second].row;
}

TypeTablePtr TypeTable::filtered(const std::function<bool(const TypeRow&)>& keep) const {
    std::vector<Entry> kept;
    for (auto& e : _entries)
        if (keep(*e.row)) kept.push_back(e);
    // The kept entries share their rows with this table, and the rows still point to the table
    // they were built in. Calling next on a row found through a filter therefore walks that table,
    // not the filtered one.
    return Create(_name, std::move(kept));
}

TypeTablePtr TypeTable::where(const std::string& column, const std::string& oper, const std::string& value) const {
    // Text has no ordering here: "=" keeps equal rows, and other operators keep the rows that
    // differ.
    bool equal = oper == "=";
    return filtered([&](const TypeRow& r) { return (columnText(r, column) == value) == equal; });
}

TypeTablePtr TypeTable::where(const std::string& column, const std::string& oper, int32_t value) const {
    // A value that cannot become an int reads as 0, so a test for 0 matches such rows too.
    return filtered([&](const TypeRow& r) { return compare(r.get<int32_t>(column), value, oper); });
}

TypeTablePtr TypeTable::where(const std::string& column, const std::string& oper, float value) const {
    return filtered([&](const TypeRow& r) { return compare(r.get<float>(column), value, oper); });
}

TypeTablePtr TypeTable::whereIn(const std::string& column, const std::vector<std::string>& values) const {
    return filtered([&](const TypeRow& r) { return contains(values, columnText(r, column)); });
}

TypeTablePtr TypeTable::whereNotIn(const std::string& column, const std::vector<std::string>& values) const {
    return filtered([&](const TypeRow& r) { return !contains(values, columnText(r, column)); });
}

TypeRowPtr TypeTable::first() const { return _entries.empty() ? nullptr : _entries.front().row; }
TypeRowPtr TypeTable::last() const { return _entries.empty() ? nullptr : _entries.back().row; }

TypeRowPtr TypeTable::random() const {
    if (_entries.empty()) return nullptr;
    // The upper bound is exclusive, so the index stays below count().
    return _entries[static_cast<size_t>(Random(0, count()))].row;
}

TypeRowPtr TypeTable::randomWeighted(const std::string& column) const {
    // Summed in 64 bits, because int32_t weights can add up to more than an int holds.
    int64_t total = 0;
    for (auto& e : _entries) total += e.row->get<int32_t>(column);
    int64_t r = 1;
    // Draws from 1 to total, both included. The cap at INT32_MAX - 1 leaves room for the + 1 of
    // the exclusive bound. A total of 1 or less needs no draw, and r stays 1.
    if (total > 1) r = Random(1, static_cast<int>(std::min<int64_t>(total, INT32_MAX - 1)) + 1);
    for (auto& e : _entries) {
        // Weights 2, 0, 3 give a total of 5. A draw of 2 drops to 0 at the first row; a draw of 3
        // goes to 1, stays 1 at the zero weight and reaches -2 at the third. An empty table or one
        // with just zero weights leaves r at 1 and returns null.
        r -= e.row->get<int32_t>(column);
        if (r <= 0) return e.row;
    }
    return nullptr;
}

float TypeTable::min(const std::string& column) const {
    // Also the result for an empty table. A NaN in the column is passed over, since it compares
    // false.
    float result = 9999.0f;
    for (auto& e : _entries) result = std::min(result, e.row->get<float>(column));
    return result;
}

float TypeTable::max(const std::string& column) const {
    float result = -9999.0f;
    for (auto& e : _entries) result = std::max(result, e.row->get<float>(column));
    return result;
}

std::vector<TypeRowPtr> TypeTable::sort(const std::string& column, bool desc) const {
    // The column is read once per row up front, so a missing column throws before the sort starts
    // and the comparison does no conversions.
    std::vector<std::pair<float, TypeRowPtr>> keyed;
    keyed.reserve(_entries.size());
    for (auto& e : _entries) keyed.emplace_back(e.row->get<float>(column), e.row);
    // A strict order on the values (NaN last); any order of values closer than 0.001 is allowed,
    // and a strict order keeps the sort well defined whatever the data holds.
    std::stable_sort(keyed.begin(), keyed.end(), [desc](const auto& a, const auto& b) {
        // Holds for both directions. Two NaN values compare false either way, so the stable sort
        // leaves them in table order.
        if (std::isnan(a.first) || std::isnan(b.first)) return !std::isnan(a.first) && std::isnan(b.first);
        return desc ? a.first > b.first : a.first < b.first;
    });
    std::vector<TypeRowPtr> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(std::move(k.second));
    return out;
}

int TypeTable::indexOf(const std::vector<TypeRowPtr>& rows, const TypeRow& current) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].get() == &current) return static_cast<int>(i);
    return -1;
}

TypeRowPtr TypeTable::next(const TypeRow& current, const std::string& sortColumn) const {
    auto list = sort(sortColumn, false);
    if (list.empty()) return nullptr;
    // The last of three rows has index 2, so i becomes 3 and wraps to the front. A row that is not
    // in the list gives -1 + 1 = 0 and also leads to the front.
    size_t i = static_cast<size_t>(indexOf(list, current) + 1);
    return i < list.size() ? list[i] : list.front();
}

TypeRowPtr TypeTable::prev(const TypeRow& current, const std::string& sortColumn) const {
    auto list = sort(sortColumn, false);
    int i = indexOf(list, current);
    // Unlike next, a row that is not in the table is an error here. The test also covers an empty
    // list, on which back() must not be called.
    if (i < 0) throw TypeDataError("Type row " + current.idText() + " is not in table " + _name);
    return i == 0 ? list.back() : list[static_cast<size_t>(i - 1)];
}

void TypeTable::applyMask(const Value& mask) {
    const bool isSettings = _name == "settings";
    if (mask.is_object()) {
        for (auto& [key, value] : mask.items()) {
            if (auto r = row(key)) {
                r->applyMask(value);
                continue;
            }
            // Other tables ignore unknown row keys. In "settings" the key may instead be the text
            // of a row's "name" column, which the loop below looks for; the first match wins.
            if (!isSettings || !value.is_object()) continue;
            TypeRowPtr target;
            for (auto& e : _entries) {
                const Value* name = e.row->raw("name");
                if (name && toText(*name) == key) {
                    target = e.row;
                    break;
                }
            }
            if (target) {
                target->applyMask(value);
                continue;
            }
            // The row refers to the table weakly because the table owns the row; a strong pointer
            // back would keep both alive for good.
            auto added = std::make_shared<TypeRow>(key, weak_from_this());
            add(key, added);
            Value named = value;
            // Written into a copy of the mask so that UpdateStaticsFromType can match the new row
            // to its field. It replaces a "name" the mask itself may carry.
            named["name"] = key;
            added->applyMask(named);
        }
    }
    // Runs once after the whole mask, and before the event so that listeners see the new fields.
    // It reads the "settings" table registered in TypeSelect, whichever table object received the
    // mask.
    if (isSettings) SettingsBase::UpdateStaticsFromType();
    onMaskUpdate.raise();
}

Value TypeTable::setOverrides(const Value& dictionary) {
    Value restore = Value::object();
    if (!dictionary.is_object()) return restore;
    // Keys without a row are left out of the result, and no rows are added, so the returned value
    // has the shape this method takes and can be passed back to undo the changes.
    for (auto& [key, value] : dictionary.items())
        if (auto r = row(key)) restore[key] = r->setOverrides(value);
    return restore;
}

void TypeTable::SetRandomRange(RandomRange random) { sRandom = std::move(random); }

int TypeTable::Random(int minInclusive, int maxExclusive) {
    // A replacement source gets the same half-open range, and its result is used unchecked, for
    // example as an index in random, so it must stay inside that range.
    if (sRandom) return sRandom(minInclusive, maxExclusive);
    // uniform_int_distribution requires its lower bound not to exceed its upper one. An empty
    // range such as (3, 3) therefore returns 3 without a draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // kept across resets: a random source; no run depends on its sequence
    static std::mt19937 generator{std::random_device{}()};
    // The distribution includes both ends, hence the - 1: (0, 6) gives 0 to 5.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator);
}

}  // namespace vantrel
