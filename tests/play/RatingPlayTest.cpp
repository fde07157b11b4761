// The rating prompt in the game process: a player far enough along closes the shop and is
// asked; five stars are kept in the save and lead to the store (the desktop only logs it).

#include <gtest/gtest.h>

#include <filesystem>

#include "BuildSettings.h"
#include "GameProcess.h"
#include "PlayFixture.h"
#include "core/Helpers.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The player's save, signed the way the game signs it.
void writeRecord(const std::string& dataDir, const Value& record) {
    for (const auto& f : std::filesystem::directory_iterator(dataDir + "/User")) {
        std::string d = Helpers::Base64Encode(record.dump());
        writeJsonFile(f.path().string(), Value{{"v", 1}, {"d", d}, {"s", Helpers::MD5(d + VANTREL_SAVE_SALT)}});
        return;
    }
}

class RatingPlay : public ::testing::Test {
protected:
    // A player who has had every level up to 12, in a data folder whose cached game data asks
    // for no minimum session length (the shipped one waits three minutes).
    void SetUp() override {
        ASSERT_EQ(run(base.path(), {"--seconds", "2"}), 0) << lastLog;
        Value record = savedRecord(base.path());
        for (int level = 1; level <= 12; ++level)
            record["loot_stats"][std::to_string(level)] = {{"type", level}, {"total", 1}};
        writeRecord(base.path(), record);
        std::string cache = base.path() + "/typeDataCache.json";
        Value data = readJsonFile(cache);
        for (auto& [id, row] : data["data"]["settings"].items())
            if (row.value("name", "") == "RatingSessionDelay") row["value"] = 0;
        writeJsonFile(cache, data);
    }
    // One headless run on a copy of the prepared folder; its exit code.
    int run(const std::string& dir, std::vector<std::string> args) {
        std::vector<std::string> all{"--headless", "--skip-tutorial", "--time-zone", kNoPromptZone, "--data-dir", dir, "--endpoint", kNoServer, "--ads", "none"};
        all.insert(all.end(), args.begin(), args.end());
        GameProcess game(all, dir + "/game.log");
        int code = game.wait(30);
        lastLog = game.log();
        return code;
    }
    std::string fresh(const TempDir& dir) {
        std::string copy = dir.path() + "/data";
        std::filesystem::copy(base.path(), copy, std::filesystem::copy_options::recursive);
        return copy;
    }
    // Where `name` is in a dump taken at `at` after `input`, on a copy of the prepared folder.
    std::optional<ScreenRect> find(const std::string& name, const Value& input, double at) {
        TempDir dir;
        std::string data = fresh(dir);
        writeJsonFile(dir.path() + "/input.json", input);
        EXPECT_EQ(run(data, {"--input", dir.path() + "/input.json", "--dump-scene", dir.path() + "/scene.json",
                             "--at", std::to_string(at)}),
                  0)
            << lastLog;
        lastDump = readJsonFile(dir.path() + "/scene.json");
        return rectNamed(lastDump, name);
    }

    TempDir base;
    std::string lastLog;
    Value lastDump;
};

Value concat(std::initializer_list<Value> parts) {
    Value all = Value::array();
    for (const Value& p : parts)
        for (const Value& e : p) all.push_back(e);
    return all;
}

}  // namespace

TEST_F(RatingPlay, ClosingTheShopAsksAndFiveStarsAreKept) {
    auto shop = find("shopButton", Value::array(), 3);
    ASSERT_TRUE(shop) << "the shop button shows for a player past level 5";
    Value open = clickAt(3, shop->centre());
    auto close = find("CloseButton", open, 4.4);
    ASSERT_TRUE(close) << "the shop opened";
    Value openAndClose = concat({open, clickAt(4.5, close->centre())});

    auto star = find("Star5", openAndClose, 6);
    ASSERT_TRUE(star) << "the rating panel asks when the shop closes";
    bool asked = false;
    for (const Value& o : lastDump)
        asked |= o.value("text", Value()).is_string() && o["text"] == "Enoying Vantrel?";
    EXPECT_TRUE(asked);

    TempDir play;
    std::string data = fresh(play);
    writeJsonFile(play.path() + "/input.json", concat({openAndClose, clickAt(6.5, star->centre())}));
    ASSERT_EQ(run(data, {"--input", play.path() + "/input.json", "--seconds", "8"}), 0) << lastLog;
    Value record = savedRecord(data);
    EXPECT_EQ(record["default"][""].value("rating_state", 0), 3) << "five stars";
    EXPECT_NE(lastLog.find("App Store"), std::string::npos) << "the desktop's store is a log line";
}
