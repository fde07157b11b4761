// The registry: one instance per id, the 30-second autosave on the game clock, writes on focus
// loss and quit, release, and retrying a failed write.

#include <filesystem>

#include "StoreFixture.h"

namespace vantrel::test {
namespace {

// Drives the registry with simulated time, focus and quit events, and checks which records reach
// the disk and when. A test changes a record obtained from Zorvane::Get, lets frames or seconds
// pass, then looks for the file or reads it back through a separate User with the same id.
// forget() deletes the file between steps, so that a later saved() proves a new write and not an
// old one.
class RegistryTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        makeHub();
        frames(1);
    }
    bool saved(const std::string& id) const { return FileSystem::exists(userPath(id)); }
    void forget(const std::string& id) const { FileSystem::removeFile(userPath(id)); }
};

TEST_F(RegistryTest, GetOpensEachIdOnce) {
    writeUser("a", signedFile(R"({"loots":{"1":{"id":1}}})"));
    auto first = Zorvane::Get<User>("a");
    // The file now holds two loots, so the count of 1 below shows that the second Get did not load
    // it again.
    writeUser("a", signedFile(R"({"loots":{"1":{"id":1},"2":{"id":2}}})"));
    auto second = Zorvane::Get<User>("a");
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->loots().count(), 1);
    EXPECT_NE(Zorvane::Get<User>("b"), first);
    EXPECT_EQ(Zorvane::OpenCount(), 2u);
}

TEST_F(RegistryTest, AutosaveWritesDirtyObjectsEveryThirtySeconds) {
    auto user = Zorvane::Get<User>("a");
    EXPECT_TRUE(Zorvane::Booted());
    seconds(10);
    user->loots().get(1);
    // 29 seconds have passed in all, just short of the 30-second autosave; the 2 seconds that
    // follow carry the clock past it.
    seconds(19);
    EXPECT_FALSE(saved("a"));
    seconds(2);
    EXPECT_TRUE(saved("a"));
    EXPECT_FALSE(user->dirty());

    // Clean objects are not written; the cycle goes on.
    forget("a");
    seconds(30);
    EXPECT_FALSE(saved("a"));
    user->loots().get(2);
    seconds(30);
    // A User built directly does not come from the registry, so these two loots were read from the
    // file.
    EXPECT_EQ(User("a").loots().count(), 2);
}

TEST_F(RegistryTest, FocusLossAndQuitWriteAtOnce) {
    auto user = Zorvane::Get<User>("a");
    user->loots().get(1);
    backend().focus(false);
    // Two frames are far too short for an autosave, so the file must come from the loss of focus.
    frames(2);
    EXPECT_TRUE(saved("a"));
    forget("a");
    backend().focus(true);
    seconds(31);
    EXPECT_FALSE(saved("a"));  // nothing changed since

    user->loots().get(2);
    backend().quit();
    frames(2);
    EXPECT_EQ(User("a").loots().count(), 2);
}

TEST_F(RegistryTest, ReleaseWritesAndALaterGetOpensANewInstance) {
    auto a = Zorvane::Get<User>("a");
    auto b = Zorvane::Get<User>("b");
    a->loots().get(7);
    Zorvane::Release(*a);
    EXPECT_TRUE(saved("a"));
    EXPECT_EQ(Zorvane::OpenCount(), 1u);
    auto again = Zorvane::Get<User>("a");
    // `a` keeps the released object alive, so the new instance cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(again, a);
    EXPECT_EQ(again->loots().count(), 1);

    b->loots().get(1);
    Zorvane::ReleaseAll();
    EXPECT_EQ(Zorvane::OpenCount(), 0u);
    EXPECT_TRUE(saved("b"));
}

TEST_F(RegistryTest, AFailedAutosaveIsRetriedAtTheNextOne) {
    auto user = Zorvane::Get<User>("a");
    user->loots().get(1);
    const std::string folder = dataDir.path() + "/User";
    // A plain file now stands where the folder for User records belongs, so a record cannot be
    // written beneath it.
    ASSERT_TRUE(FileSystem::writeFileAtomic(folder, "in the way"));
    LogCapture log;
    seconds(31);
    EXPECT_EQ(log.count("Cannot write record User", LogType::Error), 1);
    // The object has to stay dirty after the failure, since the autosave passes over clean ones
    // and would not try again.
    EXPECT_TRUE(user->dirty());

    FileSystem::removeFile(folder);
    seconds(30);
    EXPECT_FALSE(user->dirty());
    EXPECT_EQ(User("a").loots().count(), 1);
    EXPECT_EQ(log.count("Cannot write record User", LogType::Error), 1);
}

}  // namespace
}  // namespace vantrel::test
