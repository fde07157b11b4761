#pragma once
// Fills the Settings fields from the game-data table "settings": one row per setting, with
// the columns "name" (a field of Settings) and "value" (converted to the field's type).

#include <string>

#include "engine/base/Event.h"
#include "engine/base/Value.h"
#include "gamedata/TypeSelect.h"

namespace vantrel {

class SettingsBase {
public:
    // Refreshes the fields after every load of game data, and now when data is already loaded.
    static void Initialize();
    // Applies the rows of "settings" in table order. Rows that name no field are skipped; a
    // value that cannot become its field's type logs an error and ends the refresh at that row.
    // Without the table nothing changes.
    static void UpdateStaticsFromType();

    // The "value" of the settings row with that id, read as T; T's zero value without such a row.
    template <class T>
    static T Get(const Value& settingId) {
        auto row = TypeSelect::Select("settings", settingId);
        return row ? row->get<T>("value") : zeroValue<T>();
    }

    // Drops the load listener, for test fixtures (the fields are reset by Settings).
    static void ResetStatics();

private:
    static inline EventHandle sLoadedHandle;
};

}  // namespace vantrel
