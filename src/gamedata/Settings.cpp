/*
 * Resetting assigns to the fields in place, so pointers to them stay valid.
 */
#include "gamedata/Settings.h"

namespace vantrel {

void Settings::ResetToDefaults() {
#define VANTREL_SETTINGS_RESET(type, name, value) name = value;
    VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_RESET)
#undef VANTREL_SETTINGS_RESET
}

}  // namespace vantrel
