// A first start where the terms must be accepted, played as a new player plays it: the game
// process stops at the privacy prompt, and a click on Accept starts play; the next start goes
// straight in.

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "PlayFixture.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// One headless run in a zone that asks for the prompt; its exit code.
int run(const TempDir& data, std::vector<std::string> args, std::string& log) {
    std::vector<std::string> all{"--headless", "--data-dir", data.path(), "--endpoint", kNoServer,
                                 "--time-zone", "Europe/Berlin"};
    all.insert(all.end(), args.begin(), args.end());
    GameProcess game(all, data.path() + "/game.log");
    int code = game.wait(20);
    log = game.log();
    return code;
}

TEST(PrivacyPlay, AFreshStartStopsAtThePromptUntilAcceptIsClickedAndNeverAsksAgain) {
    TempDir data;
    std::string log;
    const std::string dump = data.path() + "/scene.json";
    ASSERT_EQ(run(data, {"--dump-scene", dump, "--at", "6"}, log), 0) << log;
    Value waiting = readJsonFile(dump);
    auto accept = rectNamed(waiting, "AcceptButton");
    ASSERT_TRUE(accept) << "no prompt after 6 s";
    EXPECT_FALSE(rectNamed(waiting, "coinContainer")) << "play began behind the prompt";

    writeJsonFile(data.path() + "/input.json", clickAt(1.0, accept->centre()));
    ASSERT_EQ(run(data, {"--input", data.path() + "/input.json", "--dump-scene", dump, "--at", "4"}, log), 0) << log;
    Value playing = readJsonFile(dump);
    EXPECT_FALSE(rectNamed(playing, "AcceptButton"));
    EXPECT_TRUE(rectNamed(playing, "coinContainer")) << log;
    Value record = savedRecord(data.path());
    EXPECT_EQ(record["default"][""].value("accepted_terms", 0), 1) << record.dump();

    ASSERT_EQ(run(data, {"--dump-scene", dump, "--at", "3"}, log), 0) << log;
    Value again = readJsonFile(dump);
    EXPECT_FALSE(rectNamed(again, "AcceptButton"));
    EXPECT_TRUE(rectNamed(again, "coinContainer"));
}

}  // namespace
