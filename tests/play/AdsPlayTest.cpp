// The shop, the free gift and the doubler played end to end with house ads: headless, the
// mouse from --input, positions from --dump-scene, results from the save and the journal.

#include <gtest/gtest.h>

#include <fstream>

#include "PlayFixture.h"
#include "core/Helpers.h"
#include "gamedata/Settings.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class AdsPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // A first start writes the game data's cache; the server's settings (here: the shop
        // button from the start) replace it as newer game data would.
        ASSERT_EQ(run({"--seconds", "0.5"}), 0) << lastLog;
        Value data = readJsonFile(dir.path() + "/typeDataCache.json");
        ASSERT_TRUE(data.is_object());
        data["data"]["settings"]["99"] = {
            {"id", 99},
            {"name", "ShopButtonML"},
            {"value", R"([{"type":"cell","rowSet":"loot_stats","rowKey":"1","column":"total","operator":">=","target":0}])"}};
        writeJsonFile(dir.path() + "/typeDataCache.json", data);
        std::filesystem::remove_all(dir.path() + "/User");
        std::filesystem::remove(dir.path() + "/analytics.jsonl");
    }
    // The shop and the doubler are played without the first start's tutorial in the way.
    std::vector<std::string> args(std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"--ads", "house"});
        return freshStartArgs(dir.path(), {}, more);
    }
    int run(std::vector<std::string> more) {
        PlayRun game = play(args(std::move(more)), dir.path() + "/game.log", 30);
        lastLog = game.log;
        return game.code;
    }
    // The scene at `at` after playing `input` from a fresh start.
    Value sceneAt(double at, const Value& input) {
        std::filesystem::remove_all(dir.path() + "/User");
        PlayRun game = playAndDump(args(), dir.path(), input, at, 30);
        lastLog = game.log;
        EXPECT_EQ(game.code, 0) << lastLog;
        return game.dump;
    }
    glm::vec2 centreOf(const Value& dump, const std::string& name) {
        auto r = rectNamed(dump, name);
        EXPECT_TRUE(r) << "no " << name << " on the screen";
        return r ? r->centre() : glm::vec2(0.0f);
    }
    // Every "AdClosed" of the journal as "placement:success".
    std::vector<std::string> adsClosed() {
        std::vector<std::string> out;
        std::ifstream in(dir.path() + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            Value e = Value::parse(line, nullptr, false);
            if (e.is_object() && e.value("event", "") == "AdClosed" && e.contains("fields"))
                out.push_back(e["fields"].value("placement", "") + ":" +
                              (e["fields"].value("success", false) ? "true" : "false"));
        }
        return out;
    }
    TempDir dir;
    std::string lastLog;
};

}  // namespace

TEST_F(AdsPlay, ShopBuysTheGiftLandsAfterTheCountdownAndTheDoublerStarts) {
    Value main = sceneAt(4, Value::array());
    glm::vec2 shopButton = centreOf(main, "shopButton");
    glm::vec2 doubler = centreOf(main, "UIDoubler");

    Value open = clickAt(4, shopButton);
    Value shop = sceneAt(5, open);
    glm::vec2 buy = centreOf(shop, "BuyButton");
    glm::vec2 gift = centreOf(shop, "FreebieButton");

    // The gift's video: the house ad's close button appears when its countdown is over.
    Value toGift = concat({open, clickAt(5, buy), clickAt(6, gift)});
    Value ad = sceneAt(12, toGift);
    glm::vec2 close = centreOf(ad, "Close");
    EXPECT_FALSE(rectNamed(ad, "Skip")) << "no skip once the countdown is over";

    // The doubler's video may play once 30 s of game time have passed; the gift's ad stood
    // the game still for about 5 s of them.
    Value all = concat({toGift, clickAt(12.5, close), clickAt(38, doubler), clickAt(44.5, close)});
    writeJsonFile(dir.path() + "/input.json", all);
    std::filesystem::remove_all(dir.path() + "/User");
    ASSERT_EQ(run({"--input", dir.path() + "/input.json", "--seconds", "47"}), 0) << lastLog;

    Value record = savedRecord(dir.path());
    ASSERT_TRUE(record.is_object()) << lastLog;
    // Crates drop loot too while the game runs; these two came out of no crate.
    int outOfCrates = 0;
    for (const auto& [key, loot] : record["loots"].items())
        outOfCrates += !loot.value("in_crate", false) && toInt32(loot.value("type", Value(0))) == 1;
    EXPECT_EQ(outOfCrates, 2) << "one bought, one given: " << record["loots"].dump();
    Value row = Value::object();
    if (record.contains("default"))
        for (const auto& [key, r] : record["default"].items()) row = r;
    double until = row.value("double_until", 0.0);
    double now = Helpers::UnixSystemTime();
    EXPECT_GT(until, now + 60) << "a doubled period runs";
    // The headless clock ran 47 s of Unix time in a few real seconds.
    EXPECT_LT(until, now + 47 + Settings::DoublerDuration + 5) << "one video's worth";
    EXPECT_EQ(adsClosed(), (std::vector<std::string>{"4:true", "5:true"}));
}
