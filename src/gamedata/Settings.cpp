#include "gamedata/Settings.h"

#include "engine/base/ResetRegistry.h"

namespace vantrel {

#define VANTREL_SETTINGS_DEFINE(type, name, value) type Settings::name = value;
VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_DEFINE)
#undef VANTREL_SETTINGS_DEFINE

// A fresh engine starts with every field at its built-in default.
[[maybe_unused]] const bool kSettingsResets = ResetRegistry::add("Settings", [] {
    Settings::ResetToDefaults();
});

void Settings::ResetToDefaults() {
#define VANTREL_SETTINGS_RESET(type, name, value) name = value;
    VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_RESET)
#undef VANTREL_SETTINGS_RESET
}

}  // namespace vantrel
