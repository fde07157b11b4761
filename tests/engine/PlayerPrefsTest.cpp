/*
 * Stores preferences, loads them back from disk and checks the values, the defaults for absent or
 * mistyped keys, and recovery from a damaged file. The fixture supplies the data directory, so the
 * file on disk is the state that the setters, the deletes and the reloads share.
 */
#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

class PlayerPrefsTest : public EngineTest {};

TEST_F(PlayerPrefsTest, ValuesSurviveAReload) {
    PlayerPrefs::setInt("soundMute", 1);
    PlayerPrefs::setFloat("volume", 0.25f);
    PlayerPrefs::setString("userId", "abc");
    // No save call stands between the setters and this load, so the values come back because the
    // setters wrote the file themselves.
    PlayerPrefs::load();
    EXPECT_EQ(PlayerPrefs::getInt("soundMute"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::getFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::getString("userId"), "abc");
    EXPECT_EQ(PlayerPrefs::getInt("missing", 9), 9);
    EXPECT_EQ(PlayerPrefs::getInt("userId", 3), 3) << "a text is not an int";
    PlayerPrefs::deleteKey("userId");
    PlayerPrefs::load();
    EXPECT_FALSE(PlayerPrefs::hasKey("userId"));
}

TEST_F(PlayerPrefsTest, DamagedFileLogsOnceUsesDefaultsAndIsReplacedByTheNextWrite) {
    ASSERT_TRUE(FileSystem::writeFileAtomic(PlayerPrefs::filePath(), "{not json"));
    LogCapture log;
    PlayerPrefs::load();
    EXPECT_EQ(PlayerPrefs::getInt("soundMute", 0), 0);
    EXPECT_EQ(log.count("Preferences file", LogType::Error), 1);
    PlayerPrefs::setInt("soundMute", 1);
    auto text = FileSystem::readFile(PlayerPrefs::filePath());
    ASSERT_TRUE(text);
    EXPECT_TRUE(Value::accept(*text));
    // No temporary files are left behind.
    int files = 0;
    // A count of 1 is the preferences file itself; a leftover from the atomic write would make it
    // 2.
    for (auto& e : std::filesystem::directory_iterator(dataDir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(PlayerPrefsTest, DataDirectoryThatCannotBeCreatedIsReported) {
    std::string error;
    // /proc takes no new directories, even from root.
    EXPECT_FALSE(Application::setPersistentDataPath("/proc/vantrel-cannot-exist/x", &error));
    EXPECT_FALSE(error.empty());
}
