/*
 * Keeps the tables in a vector in registration order, beside a hash map from table name to
 * position; the two have to change together. The static calls forward to one instance made on
 * demand. Overrides travel down through TypeTable to TypeRow, and the previous values they return
 * are kept here so that restoreOverrides can send them back the same way.
 */
#include "gamedata/TypeSelect.h"

#include <memory>

#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kTypeSelectResets = ResetRegistry::add("TypeSelect", [] {
    TypeSelect::ResetStatics();
});
namespace {
std::unique_ptr<TypeSelect>& singletonSlot() {
    static std::unique_ptr<TypeSelect> slot;
    return slot;
}
}  // namespace

TypeSelect& TypeSelect::Singleton() {
    auto& slot = singletonSlot();
    // Made at first use and again after ResetStatics, so a reference from before a reset must not
    // be kept.
    if (!slot) slot = std::make_unique<TypeSelect>();
    return *slot;
}

void TypeSelect::ResetStatics() { singletonSlot().reset(); }

void TypeSelect::reset() {
    _tables.clear();
    _index.clear();
}

void TypeSelect::registerTable(const std::string& name, TypeTablePtr table) {
    _loaded = true;
    auto it = _index.find(name);
    if (it != _index.end()) {
        // Reusing the slot keeps the table order and the positions stored in _index valid.
        _tables[it->second].second = std::move(table);
        return;
    }
    // The size before the append is the position of the new entry: with two tables registered, the
    // third gets 2.
    _index.emplace(name, _tables.size());
    _tables.emplace_back(name, std::move(table));
}

TypeTablePtr TypeSelect::find(const std::string& name) const {
    auto it = _index.find(name);
    return it == _index.end() ? nullptr : _tables[it->second].second;
}

TypeTablePtr TypeSelect::select(const std::string& name) const {
    auto table = find(name);
    if (!table) Debug::log("Type table " + name + " not found!");
    return table;
}

TypeRowPtr TypeSelect::select(const std::string& name, const Value& row) const {
    auto table = find(name);
    if (!table) return nullptr;
    int32_t id = 0;
    try {
        id = toInt32(row);
    } catch (const ValueConversionError&) {
        return nullptr;
    }
    return table->row(id);
}

void TypeSelect::setOverrides(const Value& dictionary) {
    if (_typeRestore) {
        // The earlier set goes back before new values are recorded. If 1 was overridden by 5 and
        // now by 7, the saved value is again 1; without this step it would be 5.
        restoreOverrides();
        _typeRestore.reset();
    }
    Value restore = Value::object();
    if (dictionary.is_object()) {
        for (auto& [tableName, value] : dictionary.items())
            if (auto table = find(tableName)) restore[tableName] = table->setOverrides(value);
    }
    _typeRestore = std::move(restore);
}

void TypeSelect::restoreOverrides() {
    if (!_typeRestore) return;
    for (auto& [tableName, value] : _typeRestore->items())
        if (auto table = find(tableName)) table->setOverrides(value);
}

std::vector<std::string> TypeSelect::tableList() const {
    std::vector<std::string> names;
    names.reserve(_tables.size());
    for (auto& t : _tables) names.push_back(t.first);
    return names;
}

}  // namespace vantrel
