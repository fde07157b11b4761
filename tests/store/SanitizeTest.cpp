// User::sanitize: repairing the links between loot and platforms of a loaded record.

#include "StoreFixture.h"

namespace vantrel::test {
namespace {

// Writes damaged records to disk, loads each one, runs User::sanitize and compares both sets with
// the repaired form. A loot names its platform and a platform names its loot, and the repair makes
// the two sides agree again where it can. The game-data tables from SetUp decide which types are
// known: 1 to 3 for loots, 1 and 2 for platforms.
class SanitizeTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        addTable("loots", Value::parse(R"({"1": {"id": 1}, "2": {"id": 2}, "3": {"id": 3}})"));
        addTable("platforms", Value::parse(R"({"1": {"id": 1}, "2": {"id": 2}})"));
    }
};

TEST_F(SanitizeTest, RepairsLootAndPlatformLinks) {
    struct Case {
        const char* name;
        const char* platforms;
        const char* loots;
        const char* expectedPlatforms;
        const char* expectedLoots;
        // The number of SANITIZED lines in the log: 1 in the cases where a loot moves, 0 where one
        // is deleted, a platform only gets a new type, or no platform is free.
        int sanitized;
    };
    // A loot of 0 marks a platform as free. In the first case platform 1 holds loot 5, so loot 6
    // goes to platform 2 and both rows are updated. In the last, platform 9 is created with type
    // 1, yet loot 6 lands on platform 1, the first free one, and 9 stays empty.
    const Case cases[] = {
        {"a loot without platform moves to the first free one",
         R"({"1":{"id":1,"type":1,"loot":5},"2":{"id":2,"type":1,"loot":0},"3":{"id":3,"type":2,"loot":0}})",
         R"({"5":{"id":5,"type":1,"platform":1},"6":{"id":6,"type":2,"platform":0}})",
         R"({"1":{"id":1,"type":1,"loot":5},"2":{"id":2,"type":1,"loot":6},"3":{"id":3,"type":2,"loot":0}})",
         R"({"5":{"id":5,"type":1,"platform":1},"6":{"id":6,"type":2,"platform":2}})", 1},
        {"with no free platform the loot is left as it is",
         R"({"1":{"id":1,"type":1,"loot":5}})",
         R"({"5":{"id":5,"type":1,"platform":1},"6":{"id":6,"type":2,"platform":0}})",
         R"({"1":{"id":1,"type":1,"loot":5}})",
         R"({"5":{"id":5,"type":1,"platform":1},"6":{"id":6,"type":2,"platform":0}})", 0},
        {"a loot on a platform that holds another one moves",
         R"({"1":{"id":1,"type":1,"loot":5},"2":{"id":2,"type":1,"loot":0}})",
         R"({"5":{"id":5,"type":1,"platform":1},"6":{"id":6,"type":3,"platform":1}})",
         R"({"1":{"id":1,"type":1,"loot":5},"2":{"id":2,"type":1,"loot":6}})",
         R"({"5":{"id":5,"type":1,"platform":1},"6":{"id":6,"type":3,"platform":2}})", 1},
        {"a loot whose type is not in the game data is deleted",
         R"({"1":{"id":1,"type":1,"loot":5}})",
         R"({"5":{"id":5,"type":99,"platform":1}})",
         R"({"1":{"id":1,"type":1,"loot":0}})",
         R"({})", 0},
        {"a platform without a game-data row gets type 1",
         R"({"1":{"id":1,"type":7,"loot":0},"2":{"id":2,"loot":0}})",
         R"({})",
         R"({"1":{"id":1,"type":1,"loot":0},"2":{"id":2,"loot":0,"type":1}})",
         R"({})", 0},
        {"a loot pointing at a missing platform makes that platform",
         R"({"1":{"id":1,"type":1,"loot":0}})",
         R"({"6":{"id":6,"type":2,"platform":9}})",
         R"({"1":{"id":1,"type":1,"loot":6},"9":{"id":9,"type":1,"loot":0}})",
         R"({"6":{"id":6,"type":2,"platform":1}})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same id, so its file replaces the one before; the User below is
        // built directly and reads the new contents.
        writeUser("p", signedFile(std::string(R"({"platforms":)") + c.platforms + R"(,"loots":)" + c.loots + "}"));
        User user("p");
        // Starts after the load, so that only messages from sanitize() are counted.
        LogCapture log;
        user.sanitize();
        // Whole sets are compared, so a change to a row that needed no repair fails the case too.
        EXPECT_EQ(user.platforms().raw(), Value::parse(c.expectedPlatforms));
        EXPECT_EQ(user.loots().raw(), Value::parse(c.expectedLoots));
        EXPECT_EQ(log.count("SANITIZED", LogType::Log), c.sanitized);
    }
}

}  // namespace
}  // namespace vantrel::test
