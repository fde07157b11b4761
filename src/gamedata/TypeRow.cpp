/*
 * Serves typed reads over one JSON object of columns. Typed reads pass through getRaw, where a
 * missing column logs and throws, and convert the value afterwards; raw is the silent way in. The
 * row refers to its table weakly, and next and prev ask that table for the neighbour. Masks and
 * overrides write into the same object the reads use, so a change shows at the next read.
 */
#include "gamedata/TypeRow.h"

#include <stdexcept>

#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"
#include "gamedata/Localization.h"
#include "gamedata/TypeTable.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kTypeRowResets = ResetRegistry::add("TypeRow", [] {
    TypeRow::SetImageLoader(nullptr);
});

TypeRow::TypeRow(std::string id, std::weak_ptr<TypeTable> table) : _id(std::move(id)), _typeTable(std::move(table)) {}

const Value* TypeRow::raw(const std::string& column) const {
    auto it = _columns.find(column);
    // The pointer aims into _columns; adding a column may move the storage, so do not keep it
    // across applyMask or setOverrides.
    return it == _columns.end() ? nullptr : &*it;
}

const Value& TypeRow::getRaw(const std::string& column) const {
    if (const Value* v = raw(column)) return *v;
    Debug::logError(column + " is not in type row!");
    throw MissingColumnError(column);
}

std::string TypeRow::LocalizedText(const Value& translations) {
    if (!translations.is_object()) return toText(translations);
    auto it = translations.find(Localization::Language());
    if (it == translations.end()) it = translations.find("en");
    if (it == translations.end()) return translations.dump();
    return toText(*it);
}

glm::vec4 TypeRow::getColor(const std::string& column) const {
    std::string text = toText(getRaw(column));
    // The handlers cover text that is no colour. A missing column throws MissingColumnError, which
    // neither of them catches.
    try {
        return Helpers::StringToColor(Value(text));
    } catch (const ValueConversionError&) {
    } catch (const std::out_of_range&) {
    }
    return glm::vec4(0.0f);
}

GameObject* TypeRow::getTemplate(const std::string& column, Transform* parent) const {
    return Resources::instantiate(toText(getRaw(column)), parent);
}

std::shared_ptr<Sprite> TypeRow::getImage(const std::string& column) const {
    std::string path = toText(getRaw(column));
    return sImageLoader ? sImageLoader(path) : nullptr;
}

TypeRowPtr TypeRow::next() const {
    // The locked pointer keeps the table alive while it sorts its rows.
    auto t = table();
    return t ? t->next(*this, "id") : nullptr;
}

TypeRowPtr TypeRow::prev() const {
    auto t = table();
    return t ? t->prev(*this, "id") : nullptr;
}

void TypeRow::applyMask(const Value& mask) {
    if (!mask.is_object()) return;
    for (auto& [column, value] : mask.items()) _columns[column] = value;
}

Value TypeRow::setOverrides(const Value& dictionary) {
    Value restore = Value::object();
    if (!dictionary.is_object()) return restore;
    for (auto& [column, value] : dictionary.items()) {
        auto it = _columns.find(column);
        // The old value is saved before the write below replaces it. With columns {a: 1}, the
        // dictionary {a: 5, b: 2} returns {a: 1}; passing that back gives {a: 1, b: 2}.
        if (it != _columns.end()) restore[column] = *it;
        _columns[column] = value;
    }
    return restore;
}

}  // namespace vantrel
