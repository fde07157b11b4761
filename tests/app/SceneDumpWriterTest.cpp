/*
 * Posts scene dumps to a writer and reads the file back, after an explicit finish and after
 * destruction alone. Only the newest content for the file has to survive, and a write that fails
 * must show in ok().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SceneDumpWriter.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(SceneDumpWriter, TheLastDumpPostedIsOnDiskOnceFinishedAndAFailedWriteIsReported) {
    test::TempDir dir;
    const std::string file = dir.path() + "/scene.json";
    {
        SceneDumpWriter w;
        // Posts may come faster than they are written, so the test relies only on the last one.
        for (int i = 0; i < 50; ++i) w.post(file, "[" + std::to_string(i) + "]\n");
        w.finish();
        EXPECT_TRUE(w.ok());
        EXPECT_EQ(readAll(file), "[49]\n");
        // No temporary file may be left beside the finished one.
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    }
    {
        // The destructor writes what still waits.
        SceneDumpWriter w;
        w.post(file, "[\"last\"]\n");
    }
    EXPECT_EQ(readAll(file), "[\"last\"]\n");

    SceneDumpWriter bad;
    bad.post(dir.path() + "/no/such/folder/scene.json", "[]\n");
    bad.finish();
    EXPECT_FALSE(bad.ok());
}
