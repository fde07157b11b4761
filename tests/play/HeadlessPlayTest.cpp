// The game process played headless through its test hooks: --dump-scene says where things
// are, --input plays the mouse.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "PlayFixture.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class HeadlessPlay : public ::testing::Test {
protected:
    // One headless run on a fresh data folder, the first start's tutorial included; its exit code.
    int run(const TempDir& data, std::vector<std::string> args) {
        PlayRun game = play(freshStartArgs(data.path(), {.tutorial = true}, args), data.path() + "/game.log", 20);
        lastLog = game.log;
        return game.code;
    }
    // The scene a run on `data` dumps at `at`, playing `input` unless it is null.
    Value sceneAt(const TempDir& data, const Value& input, double at) {
        PlayRun game = playAndDump(freshStartArgs(data.path(), {.tutorial = true}), data.path(), input, at, 20);
        lastLog = game.log;
        EXPECT_EQ(game.code, 0) << lastLog;
        return game.dump;
    }
    std::string lastLog;
};

}  // namespace

TEST_F(HeadlessPlay, TwoBoughtLootDraggedTogetherMakeALevelTwoOnAPlatform) {
    // Where the buy button is once the game has loaded.
    TempDir look;
    auto buy = rectNamed(sceneAt(look, Value(), 3), "coinContainer");
    ASSERT_TRUE(buy) << "no buy button in the dump";
    Value buys = concat({clickAt(3.0, buy->centre()), clickAt(3.4, buy->centre())});

    // Where the two bought loot land (the headless clock makes every run alike).
    TempDir bought;
    std::vector<ScreenRect> loot = lootOfLevel(sceneAt(bought, buys, 4.5), 1);
    ASSERT_EQ(loot.size(), 2u) << "two level-1 loot after two purchases";

    // The whole play on a fresh folder: buy, buy, drag the first onto the second.
    TempDir play;
    writeJsonFile(play.path() + "/input.json", concat({buys, dragFrom(4.5, loot[0].centre(), loot[1].centre())}));
    ASSERT_EQ(run(play, {"--input", play.path() + "/input.json", "--seconds", "7"}), 0) << lastLog;
    // The input follows the first start's tutorial (buy twice, merge), which then drops a crate.
    std::vector<int> levels = lootOnPlatforms(savedRecord(play.path()));
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 2), 1);
    EXPECT_LE(levels.size(), 2u);
    std::vector<int> unlocked = unlockedLevels(play.path());
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), 2), unlocked.end()) << "no LootUnlocked for level 2";
}

TEST_F(HeadlessPlay, AnInputFileThatCannotBeUsedStopsTheGameAtStart) {
    struct Case {
        const char* content;
        const char* says;
    };
    const Case cases[] = {
        {"[{\"at\": 1, \"kind\": \"down\", \"x\": 3", "does not parse as JSON"},
        {"{\"at\": 1}", "is not a JSON array of events"},
        {"[{\"at\": 1, \"kind\": \"down\", \"x\": 3, \"y\": 4}, {\"at\": 2, \"kind\": \"up\", \"x\": 3}]",
         "event 2 has no number \"y\""},
        {"[{\"at\": \"soon\", \"kind\": \"down\", \"x\": 3, \"y\": 4}]", "event 1 has no number \"at\""},
        {"[{\"at\": 1, \"kind\": \"tap\", \"x\": 3, \"y\": 4}]", "event 1 has no \"kind\" of"},
    };
    for (const Case& c : cases) {
        TempDir data;
        std::string file = data.path() + "/input.json";
        std::ofstream(file) << c.content;
        EXPECT_EQ(run(data, {"--input", file, "--seconds", "5"}), 2) << c.content;
        EXPECT_NE(lastLog.find(c.says), std::string::npos) << lastLog;
        // One line, and the game never started: no save was made.
        EXPECT_EQ(std::count(lastLog.begin(), lastLog.end(), '\n'), 1) << lastLog;
        EXPECT_TRUE(savedRecord(data.path()).is_null());
    }
    TempDir data;
    EXPECT_EQ(run(data, {"--input", data.path() + "/missing.json"}), 2);
    EXPECT_NE(lastLog.find("cannot be read"), std::string::npos) << lastLog;
}
