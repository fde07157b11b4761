/*
 * Checks how rows of the "settings" table end up in the static fields of Settings. Each test loads
 * a JSON document through the fixture and reads the fields back. SettingsBase::Initialize may come
 * before the load, which then applies the rows, or after it, when the rows already loaded are
 * applied at once. The fields are static and outlive a load, so a value stays until a row or
 * ResetToDefaults changes it.
 */
#include <gtest/gtest.h>

#include "GameDataFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using SettingsTest = GameDataTest;

TEST_F(SettingsTest, DefaultsHoldWithoutASettingsTable) {
    SettingsBase::Initialize();
    load(R"({"data":{"loots":{"1":{}}}})");
    EXPECT_EQ(Settings::StartingPlatformCount, 4);
    EXPECT_EQ(Settings::StartingCoins, 2000);
    EXPECT_FLOAT_EQ(Settings::SleepTimeout, 600.0f);
    EXPECT_FLOAT_EQ(Settings::AwayPayoutMultiplier, 0.05f);
    EXPECT_DOUBLE_EQ(Settings::RatingLaterSleep, 172800.0);
    EXPECT_EQ(Settings::AppStoreId, "");
    EXPECT_EQ(Settings::AdsGameIdAndroid.size(), 7u);
    EXPECT_EQ(Settings::PushAppId.size(), 36u);
    // Both sides are parsed so that the comparison is of JSON structure and not of spacing in the
    // text.
    EXPECT_EQ(Value::parse(Settings::ShopButtonML),
              Value::parse(R"([{"type":"cell","rowSet":"loot_stats","rowKey":"5","column":"total","operator":">=","target":1}])"));
    EXPECT_EQ(Value::parse(Settings::RatingMLReq)[0]["rowKey"], "12");
}

TEST_F(SettingsTest, RowsOverwriteTheirFieldsWithConvertedValues) {
    load(R"({"data":{"settings":{
        "1":{"name":"SleepTimeout","value":30},
        "2":{"name":"Verbose","value":"true"},
        "3":{"name":"StartingPlatformCount","value":2.5},
        "4":{"name":"ComboMin","value":3.5},
        "5":{"name":"ShopButtonML","value":[{"type":"cell","rowKey":"7"}]},
        "6":{"name":"NoSuchField","value":1},
        "7":{"name":"DoublerDuration","value":"90"},
        "8":{"value":5}}}})");
    LogCapture log;
    SettingsBase::Initialize();  // data already loaded: applied now
    EXPECT_FLOAT_EQ(Settings::SleepTimeout, 30.0f);
    EXPECT_TRUE(Settings::Verbose);
    EXPECT_EQ(Settings::StartingPlatformCount, 2);  // ties to even
    // Together with 2.5 giving 2 above, 3.5 giving 4 shows rounding to the nearest even number;
    // cutting off the fraction would give 3.
    EXPECT_EQ(Settings::ComboMin, 4);
    EXPECT_EQ(Settings::ShopButtonML, R"([{"type":"cell","rowKey":"7"}])");
    EXPECT_DOUBLE_EQ(Settings::DoublerDuration, 90.0);
    // The unknown name in row 6 and the missing name in row 8 are passed over without a message.
    EXPECT_TRUE(log.entries().empty());

    // A reload applies the table over the current values, not over the defaults.
    load(R"({"data":{"settings":{"1":{"name":"ComboEndTime","value":5}}}})");
    EXPECT_FLOAT_EQ(Settings::ComboEndTime, 5.0f);
    EXPECT_FLOAT_EQ(Settings::SleepTimeout, 30.0f);

    Settings::ResetToDefaults();
    EXPECT_FLOAT_EQ(Settings::SleepTimeout, 600.0f);
    EXPECT_FALSE(Settings::Verbose);
}

TEST_F(SettingsTest, AnUnconvertibleValueEndsTheRefreshAtItsRow) {
    SettingsBase::Initialize();
    LogCapture log;
    load(R"({"data":{"settings":{
        "1":{"name":"ComboMin","value":5},
        "2":{"name":"ComboEndTime","value":"soon"},
        "3":{"name":"SleepTimeout","value":30}}}})");
    // Rows apply in order: row 1 is kept, "soon" in row 2 stops the refresh, and row 3 is not
    // reached, so SleepTimeout stays at 600.
    EXPECT_EQ(Settings::ComboMin, 5);
    EXPECT_FLOAT_EQ(Settings::ComboEndTime, 3.0f);
    EXPECT_FLOAT_EQ(Settings::SleepTimeout, 600.0f);
    EXPECT_EQ(log.count("Setting ComboEndTime not applied", LogType::Error), 1);
}

TEST_F(SettingsTest, GetReadsASettingsRowById) {
    load(R"({"data":{"settings":{"40":{"name":"Track","value":"https://example.org/a.ogg"},"41":{"name":"n","value":"7"}}}})");
    EXPECT_EQ(SettingsBase::Get<std::string>(40), "https://example.org/a.ogg");
    // The id may be given as text, and the stored text "7" is converted to the type asked for.
    EXPECT_EQ(SettingsBase::Get<int32_t>("41"), 7);
    EXPECT_EQ(SettingsBase::Get<std::string>(99), "");
}

}  // namespace
