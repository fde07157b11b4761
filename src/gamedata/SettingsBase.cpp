/*
 * Copies the rows of the loaded "settings" table into the fields of Settings. A list built from
 * the field macro pairs a field's name with a typed pointer; a row's "name" column picks the
 * entry, and the pointer's type decides how "value" is converted. Initialize ties the copying to
 * the data-loaded event, and TypeTable::applyMask runs it again after a mask on that table.
 */
#include "gamedata/SettingsBase.h"

#include <exception>
#include <variant>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeDataLoader.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kSettingsBaseResets = ResetRegistry::add("SettingsBase", [] {
    SettingsBase::ResetStatics();
});
namespace {

using FieldPointer = std::variant<int32_t*, float*, double*, bool*, std::string*>;

struct Field {
    const char* name;
    FieldPointer pointer;
};

const std::vector<Field>& fields() {
#define VANTREL_SETTINGS_FIELD(type, name, value) Field{#name, &Settings::name},
    static const std::vector<Field> list = {VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_FIELD)};
#undef VANTREL_SETTINGS_FIELD
    return list;
}

const Field* findField(const std::string& name) {
    for (auto& f : fields())
        if (name == f.name) return &f;
    return nullptr;
}

void assign(const Field& field, const Value& value) {
    std::visit([&](auto* target) { *target = convert<std::remove_pointer_t<decltype(target)>>(value); },
               field.pointer);
}

}  // namespace

void SettingsBase::Initialize() {
    // The handle doubles as a guard: a second Initialize adds no second listener.
    if (!sLoadedHandle) sLoadedHandle = TypeDataLoader::OnTypeDataLoaded().add([] { UpdateStaticsFromType(); });
    if (TypeDataLoader::TypeDataLoaded()) UpdateStaticsFromType();
}

void SettingsBase::UpdateStaticsFromType() {
    if (!TypeSelect::Exists("settings")) return;
    auto table = TypeSelect::Select("settings");
    for (auto& entry : *table) {
        const TypeRow& row = *entry.row;
        // A typed read would log and throw on a missing column; raw lets a row without "name" be
        // skipped silently.
        const Value* name = row.raw("name");
        const Field* field = name ? findField(row.get<std::string>("name")) : nullptr;
        if (!field) continue;
        try {
            // A missing "value" column throws here too and ends the refresh like a failed
            // conversion. Fields set by earlier rows keep their new values.
            assign(*field, row.getRaw("value"));
        } catch (const std::exception& e) {
            Debug::logError(std::string("Setting ") + field->name + " not applied: " + e.what());
            return;
        }
    }
}

void SettingsBase::ResetStatics() {
    TypeDataLoader::OnTypeDataLoaded().remove(sLoadedHandle);
    sLoadedHandle = {};
}

}  // namespace vantrel
