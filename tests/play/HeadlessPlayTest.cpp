// The game process played headless through its test hooks: --dump-scene says where things
// are, --input plays the mouse.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "GameProcess.h"
#include "PlayFixture.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class HeadlessPlay : public ::testing::Test {
protected:
    // One headless run on a fresh data folder; its exit code.
    int run(const TempDir& data, std::vector<std::string> args) {
        std::vector<std::string> all{"--headless", "--data-dir", data.path(), "--endpoint", kNoServer,
                                     "--time-zone", kNoPromptZone};
        all.insert(all.end(), args.begin(), args.end());
        GameProcess game(all, data.path() + "/game.log");
        int code = game.wait(20);
        lastLog = game.log();
        return code;
    }
    std::string lastLog;
};

Value concat(std::initializer_list<Value> parts) {
    Value all = Value::array();
    for (const Value& p : parts)
        for (const Value& e : p) all.push_back(e);
    return all;
}

}  // namespace

TEST_F(HeadlessPlay, TwoBoughtLootDraggedTogetherMakeALevelTwoOnAPlatform) {
    // Where the buy button is once the game has loaded.
    TempDir look;
    ASSERT_EQ(run(look, {"--dump-scene", look.path() + "/scene.json", "--at", "3"}), 0) << lastLog;
    auto buy = rectNamed(readJsonFile(look.path() + "/scene.json"), "coinContainer");
    ASSERT_TRUE(buy) << "no buy button in the dump";
    Value buys = concat({clickAt(3.0, buy->centre()), clickAt(3.4, buy->centre())});

    // Where the two bought loot land (the headless clock makes every run alike).
    TempDir bought;
    writeJsonFile(bought.path() + "/input.json", buys);
    ASSERT_EQ(run(bought, {"--input", bought.path() + "/input.json", "--dump-scene", bought.path() + "/scene.json",
                           "--at", "4.5"}),
              0)
        << lastLog;
    std::vector<ScreenRect> loot = lootOfLevel(readJsonFile(bought.path() + "/scene.json"), 1);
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
