#pragma once
// Every class-wide service back to its start, so one process can boot the game afresh.

#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/platform/AnalyticsService.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gamedata/SettingsBase.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"
#include "online/Attribution.h"
#include "online/Authentication.h"
#include "online/BigData.h"
#include "online/ErrorReporting.h"
#include "online/Gateway.h"
#include "store/Schema.h"
#include "store/Zorvane.h"
#include "support/RecordingAnalytics.h"

namespace vantrel::test {

inline void resetAllStatics() {
    Gateway::Reset();
    BootStrap::Reset();
    Game::ResetStatics();
    Zorvane::ResetStatics();
    Config::ResetZorvaneSchema();
    TypeSelect::ResetStatics();
    TypeDataLoader::ResetStatics();
    SettingsBase::ResetStatics();
    Settings::ResetToDefaults();
    Localization::ResetStatics();
    Authentication::ResetStatics();
    BigData::ResetStatics();
    ErrorReporting::ResetStatics();
    Attribution::ResetStatics();
    AnalyticsService::set(std::make_unique<RecordingAnalytics>());
}

}  // namespace vantrel::test
