// Row-set queries: comparisons, filters, aggregates, ordering and walks.

#include "StoreFixture.h"

namespace vantrel::test {
namespace {

// Checks comparisons, filters, aggregates, sorting and range-for walks on small sets that each
// test builds in a User of its own. The expected results turn on where a value comes from: a cell
// stored in the row, a game-data row behind it, or nowhere at all. ids() flattens the rows of a
// result into a vector, so that membership and order are compared in one step.
class QueryTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        user = std::make_unique<User>("player");
    }
    // Keeps the order of the rows. Pass "type" for loot_stats, whose rows are keyed by that column
    // and not by id.
    std::vector<int> ids(const std::vector<ZorvaneRowPtr>& rows, const std::string& column = "id") {
        std::vector<int> out;
        for (auto& r : rows) out.push_back(r->get<int>(column));
        return out;
    }
    std::unique_ptr<User> user;
};

TEST_F(QueryTest, TestComparesAfterConvertingToTheKindOfTheValue) {
    struct Case {
        const char* v1;
        const char* oper;
        const char* v2;
        bool expected;
    };
    // The left value takes the kind of the right one, so the sides are not interchangeable: 4.5 =
    // 4 holds because 4.5 becomes the integer 4. A value that cannot be converted fails both ways,
    // which is why "abc" is neither = nor != to 5. An operator that is not known, such as ~, gives
    // false instead of throwing.
    const Case cases[] = {
        {"3", "in", "[1,2,3]", true},      {"3", "in", "[]", false},         {"3", "notIn", "[]", true},
        {"3", "notIn", "[1,3]", false},    {"\"abc\"", "=", "5", false},     {"\"abc\"", "!=", "5", false},
        {"2.5", "<", "3", true},           {"5", "=", "5.0", true},          {"4.5", "=", "4", true},
        {"\"5\"", "=", "5", true},         {"true", "=", "1", true},         {"1", "=", "\"1\"", true},
        {"3", ">=", "3", true},            {"3", ">", "3", false},           {"3", "!=", "4", true},
        {"null", "=", "5", false},         {"\"abc\"", ">", "\"abd\"", false}, {"1", "~", "1", false},
        {"\"x\"", "in", "[\"y\",\"x\"]", true}, {"0", "=", "false", true},   {"[1]", "=", "[1]", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZorvaneRowSet::test(Value::parse(c.v1), c.oper, Value::parse(c.v2)), c.expected)
            << c.v1 << " " << c.oper << " " << c.v2;
}

TEST_F(QueryTest, WhereComparesMissingCellsAsTheZeroOfTheValue) {
    auto& stats = user->loot_stats();
    stats.get(1)->set("total", 2);
    stats.get(2)->set("total", 0);
    // The lookup alone creates the row, so row 3 has no total cell, while row 2 stores a real 0.
    // The filters below have to treat the two alike.
    stats.get(3);
    stats.get(4)->set("total", -1);

    ZorvaneRowSet positive = stats.where("total", ">", 0);
    EXPECT_EQ(ids(positive.toList(), "type"), (std::vector<int>{1}));
    EXPECT_EQ(positive.name(), "loot_stats");
    EXPECT_EQ(positive.zorvaneObject(), user.get());
    EXPECT_EQ(ids(stats.where("total", "=", false).toList(), "type"), (std::vector<int>{2, 3}));
    EXPECT_EQ(ids(stats.where("total", "notIn", Value::parse("[2,-1]")).toList(), "type"), (std::vector<int>{2, 3}));
    // The second where() narrows the result of the first: type > 1 leaves rows 2, 3 and 4, and of
    // these total < 0 keeps row 4.
    EXPECT_EQ(stats.where("type", ">", 1).where("total", "<", 0).count(), 1);
    // where() throws for a string value here, although test() on its own accepts 1 = "1".
    EXPECT_THROW(stats.where("total", "=", "2"), ValueConversionError);

    // A filtered set is a snapshot of membership; its rows still belong to the source set.
    int updates = 0;
    stats.onUpdate += [&](ZorvaneRow&) { ++updates; };
    stats.get(5)->set("total", 9);
    EXPECT_EQ(positive.count(), 1);
    positive.first()->set("total", 3);
    // One update comes from row 5, set through the source, and one from row 1, set through the
    // filtered set: both reach the handler on the source.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(stats.get(1)->get<int>("total"), 3);
}

TEST_F(QueryTest, AggregatesCountSumMaxAndDistinct) {
    addTable("loots", Value::parse(R"({"3": {"id": 3, "cps": 1.5}, "5": {"id": 5, "cps": 4}})"));
    auto& loots = user->loots();
    EXPECT_EQ(loots.max("id"), 0.0f);
    EXPECT_EQ(loots.sum("cps"), 0.0f);
    // The maximum never falls below 0, so a set whose one id is -4 gives the same result as an
    // empty set.
    loots.get(-4);
    EXPECT_EQ(loots.max("id"), 0.0f);
    loots.get(-4)->deleteRow();

    loots.get(1)->set("type", 3);
    // Stored as 3.0 next to the 3 of row 1; distinct() counts the two as one value, giving {3, 5}.
    loots.get(2)->set("type", 3.0);
    loots.get(3)->set("type", 5);
    auto explicitCps = loots.get(4);
    explicitCps->set("type", 5);
    explicitCps->set("cps", 0.5f);

    EXPECT_EQ(loots.count(), 4);
    // Rows 1 and 2 take 1.5 each from type 3 and row 3 takes 4 from type 5, while the 0.5 stored
    // in row 4 hides the 4 of its type: 7.5 in all.
    EXPECT_FLOAT_EQ(loots.sum("cps"), 1.5f + 1.5f + 4.0f + 0.5f);  // the game-data values count
    EXPECT_FLOAT_EQ(loots.max("cps"), 0.5f);                     // only stored cells count
    EXPECT_EQ(loots.distinct("type"), 2);
    loots.get(5);
    EXPECT_EQ(loots.distinct("type"), 3);  // a missing cell is a value of its own
    EXPECT_EQ(loots.distinct("absent"), 1);
}

TEST_F(QueryTest, SortOrdersNumerically) {
    auto& stats = user->stats();
    // The numbers are stored as text, so an alphabetical sort would put "10" before "2" and fail
    // the checks below.
    for (const char* tag : {"10", "2", "x", "1"}) stats.get(tag)->set("n", tag);
    auto tags = [](const std::vector<ZorvaneRowPtr>& rows) {
        std::vector<std::string> out;
        for (auto& r : rows) out.push_back(r->get<std::string>("tag"));
        return out;
    };
    using Tags = std::vector<std::string>;
    EXPECT_EQ(tags(stats.sort("n")), (Tags{"x", "1", "2", "10"}));  // "x" parses as 0
    EXPECT_EQ(tags(stats.sort("tag", true)), (Tags{"10", "2", "1", "x"}));
    stats.get("x")->set("n", 5);
    EXPECT_EQ(tags(stats.sort<int>("n")), (Tags{"1", "2", "x", "10"}));
    EXPECT_EQ(tags(stats.sort<int>("n", true)), (Tags{"10", "x", "2", "1"}));
    EXPECT_EQ(tags(stats.sort("n")), tags(stats.sort<int>("n")));
    // sort() returns a list of its own; the set keeps the order in which the rows were created.
    EXPECT_EQ(tags(stats.toList()), (Tags{"10", "2", "x", "1"}));
}

TEST_F(QueryTest, WalkAllowsCellWritesButNotNewOrDeletedRows) {
    auto& p = user->platforms();
    for (int i = 1; i <= 3; ++i) p.get(i);
    int seen = 0;
    for (const auto& row : p) {
        // Adds a cell to each row but leaves the number of rows alone, so the walk may go on.
        row->set("loot", 0);
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    EXPECT_THROW(
        {
            for (const auto& row : p)
                if (row->get<int>("id") == 1) p.get(9);
        },
        RowSetModifiedError);
    // The walk notices the change only after the loop body has run, so the first deletion stands:
    // row 1 is gone before the exception ends the loop.
    EXPECT_THROW(
        {
            for (const auto& row : p) row->deleteRow();
        },
        RowSetModifiedError);
    EXPECT_EQ(p.count(), 3);  // rows 2, 3 and 9 are left
}

}  // namespace
}  // namespace vantrel::test
