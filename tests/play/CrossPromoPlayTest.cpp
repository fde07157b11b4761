// The cross-promotion panel as a player meets it: the settings card opened with a click shows
// "More games" with a promoted game's name and its video playing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "PlayFixture.h"
#include "engine/platform/DownloadCache.h"
#include "support/TestSupport.h"
#include "support/TinyVideo.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Runs the game twice as a child process. The first run only dumps its scene, which tells the test
// where the settings button is; the second gets a click at that spot and dumps again. The promoted
// game is not known beforehand, so the name in the second dump is the key that links the panel to
// its clip in the log. The helpers read these outputs, and a missing text or journal comes back as
// empty or zero, which the checks then reject.
bool inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.position.x >= outer.position.x - 0.5f && inner.position.y >= outer.position.y - 0.5f &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x + 0.5f &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y + 0.5f;
}

// Passes over an entry that has the name but no string text, so a later entry of the same name can
// still answer.
std::string textNamed(const Value& dump, const std::string& name) {
    for (const Value& e : dump)
        if (e.value("name", "") == name && e.contains("text") && e["text"].is_string()) return e["text"];
    return "";
}

int eventsNamed(const std::string& dataDir, const std::string& name) {
    std::ifstream in(dataDir + "/analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a line that does not parse becomes a discarded value, which is not
        // an object and counts as nothing.
        Value e = Value::parse(line, nullptr, false);
        n += e.is_object() && e.value("event", "") == name;
    }
    return n;
}

}  // namespace

TEST(CrossPromoPlay, TheSettingsCardShowsAnotherGamesVideo) {
    TempDir data;
    // Each other game's promotion video as if downloaded before (the game plays offline here).
    const std::map<std::string, std::string> clipOf = {{"Pebble Harbor", "/video/promo-pebbleharbor.webm"},
                                                       {"Skyward Bakery", "/video/promo-skywardbakery.webm"},
                                                       {"Moss & Mortar", "/video/promo-mossandmortar.webm"}};
    // All clips are put in place because any of these games may be the one shown.
    for (const auto& [game, url] : clipOf) {
        std::string cache = DownloadCache::fileFor(data.path() + "/videoCache/", url);
        std::filesystem::create_directories(std::filesystem::path(cache).parent_path());
        // The temporary stream closes at the end of this statement, so the clip is fully on disk
        // before the game starts.
        std::ofstream(cache, std::ios::binary) << tinyVideo();
    }

    // A first start in a zone without the privacy prompt, the tutorial marked as seen.
    auto args = [](const TempDir& dir, const std::vector<std::string>& more) { return freshStartArgs(dir.path(), {}, more); };
    // A folder of its own keeps the first run's save and journal out of the played run.
    TempDir look;
    {
        GameProcess game(args(look, {"--dump-scene", look.path() + "/scene.json", "--at", "3"}), look.path() + "/game.log");
        ASSERT_EQ(game.wait(20), 0) << game.log();
    }
    auto gear = rectNamed(readJsonFile(look.path() + "/scene.json"), "settingsButton");
    ASSERT_TRUE(gear);

    // The press comes at 3.0 s, the time of the first dump, and the release at 3.1 s. The dump at
    // 5 s leaves the card and video 1.9 s to appear.
    writeJsonFile(data.path() + "/input.json", clickAt(3.0, gear->centre()));
    GameProcess game(args(data, {"--input", data.path() + "/input.json", "--dump-scene", data.path() + "/scene.json",
                                 "--at", "5", "--seconds", "6"}),
                     data.path() + "/game.log");
    ASSERT_EQ(game.wait(20), 0) << game.log();
    Value dump = readJsonFile(data.path() + "/scene.json");
    auto card = rectNamed(dump, "settingsContainer");
    auto panel = rectNamed(dump, "UICrossPromo");
    auto video = rectNamed(dump, "VideoImage");
    auto frame = rectNamed(dump, "VideoContainer");
    ASSERT_TRUE(card && panel && video && frame) << game.log();
    EXPECT_TRUE(inside(*panel, *card));
    EXPECT_TRUE(inside(*video, *frame)) << "the playing video sits in its frame, not parked";
    EXPECT_GT(video->size.x, 200.0f);
    std::string name = textNamed(dump, "GameName");
    // Must hold before clipOf.at(name) below, which throws on an unknown name.
    ASSERT_TRUE(clipOf.count(name)) << name;
    EXPECT_EQ(eventsNamed(data.path(), "CrossPromoPlay"), 1);
    // Ties the shown name to its file: "Moss & Mortar" needs the line "Video
    // /video/promo-mossandmortar.webm ready".
    EXPECT_NE(game.log().find("Video " + clipOf.at(name) + " ready"), std::string::npos) << "the game's own clip\n"
                                                                                         << game.log();
}
