// Identity: the user id in the preferences, the player's record as the hub's Me, sessions.

#include "StoreFixture.h"
#include "engine/base/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "online/Authentication.h"

namespace vantrel::test {
namespace {

// Starts each test with a hub but without calling Initialize, so the tests decide what is stored
// before the player is identified.
class AuthenticationTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Config::ResetZorvaneSchema();  // Initialize adds `default` itself
        makeHub();
        frames(1);
    }
    // A new process: the registry and the hub forget everything; files and preferences stay.
    void restart() {
        // Writing comes first, because the resets drop the open records along with any unsaved
        // change.
        Zorvane::WriteAll();
        Zorvane::ResetStatics();
        Game::ResetStatics();
        Authentication::ResetStatics();
        PlayerPrefs::unload();
        makeHub();
        frames(1);
    }
};

TEST_F(AuthenticationTest, FirstAndSecondStart) {
    EXPECT_EQ(Authentication::UserId(), "");
    EXPECT_EQ(Authentication::Session(), 0);
    Authentication::Initialize();
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(Authentication::UserId(), id);
    EXPECT_EQ(PlayerPrefs::getString("userId"), id);
    EXPECT_EQ(Authentication::Session(), 1);
    ASSERT_NE(Game::Me(), nullptr);
    // Me has to be the registry's own object; a second copy would miss the registry's saves.
    EXPECT_EQ(Game::Me(), Zorvane::Get<User>(id).get());
    const double first = Game::Me()->get<double>("first_session_time");
    // Exact equality relies on the clock standing still between Initialize and this line.
    EXPECT_EQ(first, Helpers::UnixSystemTime());
    EXPECT_GT(first, 0);
    EXPECT_EQ(Game::Me()->defaultRow()->raw()["session"], Value(1));

    restart();
    // Moves the clock on, so a first_session_time written anew would differ from the one kept.
    seconds(5);
    Authentication::Initialize();
    EXPECT_EQ(Authentication::UserId(), id);
    EXPECT_EQ(Authentication::Session(), 2);
    EXPECT_EQ(Game::Me()->get<double>("first_session_time"), first);

    // Preferences kept, record gone: the same id with a fresh record.
    restart();
    // Must follow restart(), which writes open records and would bring the file back. The session
    // then restarts at 1 because the count lives in the record, not in the preferences.
    FileSystem::removeFile(userPath(id));
    Authentication::Initialize();
    EXPECT_EQ(Authentication::UserId(), id);
    EXPECT_EQ(Authentication::Session(), 1);
}

TEST_F(AuthenticationTest, AStoredIdThatCouldLeaveTheSaveFolderIsReplaced) {
    // 65 characters is one more than a safe id may have. The stored empty id must be replaced and
    // logged like the others.
    const std::vector<std::string> badIds = {"../../etc/passwd", "a/b", "x\\y", "ctl\nid", std::string(65, 'z'), ""};
    for (const std::string& bad : badIds) {
        SCOPED_TRACE(bad);
        restart();
        // Set after the restart, so that unloading the preferences cannot discard it and
        // Initialize finds no identity left from the previous round.
        PlayerPrefs::setString("userId", bad);
        LogCapture log;
        Authentication::Initialize();
        EXPECT_EQ(Authentication::UserId(), SystemInfo::deviceUniqueIdentifier());
        EXPECT_EQ(PlayerPrefs::getString("userId"), Authentication::UserId());
        EXPECT_EQ(log.count("", LogType::Error), 1);
    }
    EXPECT_TRUE(Authentication::UserId().size() > 0);
    // Saves the record now, so that the check below can find its file under the replacement id.
    Zorvane::WriteAll();
    EXPECT_TRUE(FileSystem::exists(userPath(Authentication::UserId())));
}

}  // namespace
}  // namespace vantrel::test
