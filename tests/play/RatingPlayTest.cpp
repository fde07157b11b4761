// The rating prompt in the game process: a player far enough along closes the shop and is
// asked; five stars are kept in the save and lead to the store (the desktop only logs it).

#include <gtest/gtest.h>

#include <filesystem>

#include "BuildSettings.h"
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
    // The arguments of a headless start on `dir`, without ads.
    static std::vector<std::string> args(const std::string& dir, std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"--ads", "none"});
        return freshStartArgs(dir, {}, more);
    }
    // One headless run on `dir`; its exit code.
    int run(const std::string& dir, std::vector<std::string> more) {
        PlayRun game = play(args(dir, std::move(more)), dir + "/game.log", 30);
        lastLog = game.log;
        return game.code;
    }
    std::string fresh(const TempDir& dir) {
        std::string copy = dir.path() + "/data";
        std::filesystem::copy(base.path(), copy, std::filesystem::copy_options::recursive);
        return copy;
    }
    // Where `name` is in a dump taken at `at` after `input`, on a copy of the prepared folder.
    std::optional<ScreenRect> find(const std::string& name, const Value& input, double at) {
        TempDir dir;
        PlayRun game = playAndDump(args(fresh(dir)), dir.path(), input, at, 30);
        lastLog = game.log;
        EXPECT_EQ(game.code, 0) << lastLog;
        lastDump = game.dump;
        return rectNamed(lastDump, name);
    }

    TempDir base;
    std::string lastLog;
    Value lastDump;
};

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
