/*
 * Checks the registry that holds the loaded tables: finding tables and rows, replacing and
 * resetting tables, and laying overrides over them. The set-up loads two small tables before each
 * test. Overrides keep the values they replace, and a new set or restoreOverrides writes those
 * back first, so sets do not pile up.
 */
#include <gtest/gtest.h>

#include "GameDataFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class TypeSelectTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        load(R"({"data":{"loots":{"1":{"price":10},"2":{"price":20},"3":{"price":30},"4":{"price":40}},
                         "platforms":{"1":{"model":"platform"}}}})");
    }
};

TEST_F(TypeSelectTest, RowsAreSelectedByAnyFormOfTheirId) {
    LogCapture log;
    struct Case {
        Value id;
        // Fractions round to the nearest number with ties to even, so 2.5 finds row 2 and 3.5
        // finds row 4; text may have spaces around the number.
        int expected;  // 0: nothing
    } cases[] = {{3, 3}, {3.0, 3}, {"3", 3}, {2.5, 2}, {3.5, 4}, {" 4 ", 4}, {"abc", 0}, {Value(), 0}, {9, 0}};
    for (auto& c : cases) {
        auto row = TypeSelect::Select("loots", c.id);
        EXPECT_EQ(row ? row->id() : 0, c.expected) << c.id.dump();
    }
    // Asking for a row of an unknown table is silent, whereas asking for the table itself, as the
    // next test does, writes a log line.
    EXPECT_EQ(TypeSelect::Select("nope", 1), nullptr);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(TypeSelectTest, UnknownTableLogsAndResetEmptiesTheRegistry) {
    LogCapture log;
    EXPECT_EQ(TypeSelect::Select("crates"), nullptr);
    EXPECT_EQ(log.count("Type table crates not found!", LogType::Log), 1);

    auto& registry = TypeSelect::Singleton();
    EXPECT_TRUE(registry.loaded());
    auto replacement = TypeTable::Create("loots", Value::object());
    registry.registerTable("loots", replacement);
    EXPECT_EQ(registry.tableList(), (std::vector<std::string>{"loots", "platforms"}));  // replaced in place
    EXPECT_EQ(TypeSelect::Select("loots"), replacement);

    registry.reset();
    EXPECT_FALSE(TypeSelect::Exists("loots"));
    EXPECT_FALSE(TypeSelect::Exists("platforms"));
    EXPECT_TRUE(registry.tableList().empty());
}

TEST_F(TypeSelectTest, SettingOverridesAgainFirstTakesTheEarlierSetBack) {
    auto price = [](int id) { return TypeSelect::Select("loots", id)->get<int>("price"); };
    // The table "ghosts" does not exist and is passed over; "extra" is a column that row 1 did not
    // have.
    TypeSelect::SetOverrides(Value::parse(R"({"loots":{"1":{"price":11,"extra":1}},"ghosts":{"1":{"x":1}}})"));
    EXPECT_EQ(price(1), 11);
    TypeSelect::SetOverrides(Value::parse(R"({"loots":{"2":{"price":22}}})"));
    EXPECT_EQ(price(1), 10);  // first set taken back
    EXPECT_EQ(price(2), 22);
    EXPECT_TRUE(TypeSelect::Select("loots", 1)->has("extra"));  // added columns stay

    auto& registry = TypeSelect::Singleton();
    registry.restoreOverrides();
    EXPECT_EQ(price(2), 20);
    // This goes straight to the row, past the registry; the second restore still puts the saved 20
    // over the 99.
    TypeSelect::Select("loots", 2)->setOverrides(Value::parse(R"({"price":99})"));
    registry.restoreOverrides();  // the saved values are written again
    EXPECT_EQ(price(2), 20);
}

}  // namespace
