// The whole back end of tools/scale-out (a throwaway cluster, three instances, HAProxy in front)
// with a headless game playing against HAProxy's endpoint.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "PgTestSupport.h"
#include "ServerTestSupport.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

TEST(ScaleOut, AHeadlessGameGetsItsSessionAnswerThroughHaproxyAndItsEventsAreStored) {
    TempDir dir;
    std::string doc = dir.path() + "/published.json";
    writeFile(doc, shippedGameData("scale-out-test").dump());
    std::string data = dir.path() + "/game";
    std::filesystem::create_directories(data);
    std::string build = std::filesystem::path(VANTREL_SERVER_EXE).parent_path().parent_path().string();

    auto run = runCommand({VANTREL_SOURCE_DIR "/tools/scale-out/scale-out.sh", build, "--game-data", doc, "--report", "--",
                           VANTREL_GAME_EXE, "--headless", "--seconds", "20", "--data-dir", data, "--endpoint",
                           "@ENDPOINT@"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("HAProxy endpoint ws://127.0.0.1:"), std::string::npos) << run.output;
    // The game asked for its data once; the published stamp was new to it...
    EXPECT_NE(run.output.find("game-data checks: 1 (0 current)"), std::string::npos) << run.output;
    // ...and it kept the document it was answered with.
    std::ifstream cache(data + "/typeDataCache.json");
    std::stringstream cached;
    cached << cache.rdbuf();
    EXPECT_EQ(Json::parse(cached.str())["time"], "scale-out-test");
    // Its events went through HAProxy into the database.
    EXPECT_NE(run.output.find("  Session\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  SessionEnd\n"), std::string::npos) << run.output;
    // Nothing is left behind: the folder of the cluster and the logs is gone.
    auto logAt = run.output.find(", log ");
    ASSERT_NE(logAt, std::string::npos);
    std::string log = run.output.substr(logAt + 6, run.output.find(')', logAt) - logAt - 6);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(log).parent_path())) << log;
}

}  // namespace
}  // namespace vantrel::test
