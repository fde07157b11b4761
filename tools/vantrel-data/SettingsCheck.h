#pragma once
// The rows of the "settings" table against the game's Settings fields: each name must be a
// field (or a setting read by name) and each value must convert to the field's type.

#include <optional>
#include <string>

#include "engine/base/Value.h"
#include "gamedata/DataCheckReport.h"

namespace vantrel::datacheck {

// Settings read by name rather than through a Settings field (the music rows by their id).
inline constexpr const char* kNamedSettings[] = {"BannerPlacementName", "RemoteMusic1", "RemoteMusic2"};

bool isSettingName(const std::string& name);
// The known name closest to a misspelt one ("" when none is close).
std::string closestSettingName(const std::string& name);

// Checks one setting value (a row's "value", or a mask's) for the setting `name`.
void checkSettingValue(const std::string& name, const Value& value, const Place& place, const Value& data, Report& report);

// Every row of the table: names, values, repeated names.
void checkSettingsTable(const Value& settings, const Value& data, Report& report);

// The value the game ends up with for a setting after the table is applied, if a row sets it.
std::optional<Value> settingValue(const Value& data, const std::string& name);

}  // namespace vantrel::datacheck
