#pragma once
// The game's tunable numbers and texts: class-wide fields with built-in defaults, overwritten
// from the game-data table "settings" after every load and every mask on that table
// (SettingsBase). Readers read a field at the moment they need it.
//
// The fields are listed once, below, as (type, name, default); the declarations, the reset to
// defaults and the lookup by name all come from that list.

#include <cstdint>
#include <string>

#include "BuildSettings.h"

namespace vantrel {

#define VANTREL_SETTINGS_FIELDS(X)                                                                         \
    X(int32_t, StartingPlatformCount, 4)                                                                  \
    X(int32_t, StartingCoins, 2000)                                                                       \
    X(float, PayoutFrequency, 1.0f)                                                                       \
    X(float, PlatformGap, 1.4f)                                                                           \
    X(float, AwayPayoutMultiplier, 0.05f)                                                                 \
    X(float, AwayPayoutMaxTime, 28800.0f)                                                                 \
    X(std::string, ShopButtonML,                                                                          \
      R"([{"type":"cell","rowSet":"loot_stats","rowKey":"5","column":"total","operator":">=","target":1}])") \
    X(float, PlatformPayoutInterval, 5.0f)                                                                \
    X(float, SleepTimeout, 600.0f)                                                                        \
    X(bool, Verbose, false)                                                                               \
    X(float, ComboEndTime, 3.0f)                                                                          \
    X(int32_t, ComboMin, 4)                                                                               \
    X(float, DragThreshold, 40.0f)                                                                        \
    X(float, PassiveCrateRate, 600.0f)                                                                    \
    X(float, ActiveCrateRate, 30.0f)                                                                      \
    X(std::string, PushAppId, "5b8e2c71-94d3-4f0a-b6e8-1c7a3d95f240")                                     \
    X(std::string, AttributionApiKey, "VNTRL7Q2M9X4K8D3H6J1P5W0Z2C7B4N9")                                 \
    X(std::string, AppStoreId, "")                                                                        \
    X(float, RatingSessionDelay, 0.0f)                                                                    \
    X(double, RatingLaterSleep, 172800.0)                                                                 \
    X(std::string, RatingMLReq,                                                                           \
      R"([{"type":"cell","rowSet":"loot_stats","rowKey":"12","column":"total","operator":">","target":0}])") \
    X(double, FreebieExpireTime, 3600.0)                                                                  \
    X(double, FreebieCooldown, 15.0)                                                                      \
    X(int32_t, TopPadding, 100)                                                                           \
    X(int32_t, BottomPadding, 270)                                                                        \
    X(double, MinAwayGap, 60.0)                                                                           \
    X(double, DoublerDuration, 120.0)                                                                     \
    X(float, BottomUIOffset, 250.0f)                                                                      \
    X(bool, ShowAdDebugger, false)                                                                        \
    X(int32_t, DefaultBackground, 1)                                                                      \
    X(float, HumanTapMultiplier, 1.0f)                                                                    \
    X(std::string, AdsGameIdAndroid, "4817263")                                                           \
    X(std::string, AdsGameIdIOS, "4817262")                                                               \
    X(bool, AdsTestMode, false)                                                                           \
    X(std::string, GatewayEndpoint, VANTREL_GATEWAY_ENDPOINT)

class Settings {
public:
    // Defined in Settings.cpp, beside their reset: a field read anywhere links that file, and
    // with it the reset's registration.
#define VANTREL_SETTINGS_DECLARE(type, name, value) static type name;
    // Being static inline, each field is one variable for the whole program, however many sources
    // include this header. The text fields are constructed during static initialization, so
    // initializers of globals in other sources should not rely on them. The helper macro is
    // undefined afterwards, while the list itself stays defined for the sources that expand it.
    VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_DECLARE)
#undef VANTREL_SETTINGS_DECLARE

    // Every field back to its built-in default, for test fixtures.
    static void ResetToDefaults();
};

}  // namespace vantrel
