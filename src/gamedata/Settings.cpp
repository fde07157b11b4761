#include "gamedata/Settings.h"

#include "engine/base/ResetRegistry.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kSettingsResets = ResetRegistry::add("Settings", [] {
    Settings::ResetToDefaults();
});

void Settings::ResetToDefaults() {
#define VANTREL_SETTINGS_RESET(type, name, value) name = value;
    VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_RESET)
#undef VANTREL_SETTINGS_RESET
}

}  // namespace vantrel
