/*
 * Checks the operations of a table: building rows, filtering, weighted draws, sorting and
 * neighbours, masks and overrides. Filters give new tables that share the row objects of the
 * source, so a change to a row is seen through each table that holds it. A mask overwrites cells
 * and raises an event, while setOverrides returns the previous values, which can be passed back in
 * to undo it. Most tests start from the four rows of items(); keys() and ids() reduce a result to
 * what is compared.
 */
#include <gtest/gtest.h>

#include "GameDataFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Keys come out in the table's own order, so comparing the lists checks order as well as content.
std::vector<std::string> keys(const TypeTablePtr& t) {
    std::vector<std::string> out;
    for (auto& e : *t) out.push_back(e.key);
    return out;
}

std::vector<int> ids(const std::vector<TypeRowPtr>& rows) {
    std::vector<int> out;
    for (auto& r : rows) out.push_back(r->id());
    return out;
}

class TypeTableTest : public GameDataTest {
protected:
    // The prices are exact in binary, so the filters can compare them with float values; the zero
    // weights of rows 2 and 4 matter to the weighted draw.
    TypeTablePtr items() {
        load(R"({"data":{"items":{
            "1":{"kind":"gem","level":1,"price":0.5,"weight":1},
            "2":{"kind":"coin","level":2,"price":1.5,"weight":0},
            "3":{"kind":"gem","level":3,"price":2.25,"weight":3},
            "4":{"kind":"star","level":4,"price":1.0,"weight":0}}}})");
        return TypeSelect::Select("items");
    }
};

TEST_F(TypeTableTest, BuildsRowsInMemberOrderAndGivesKeysWithoutIdAnId) {
    LogCapture log;
    // A row without an id takes it from its key, so "12" gets id 12, while "a" keeps its own id 7.
    // The member "bad" is no object and is left out with a warning.
    auto t = TypeTable::Create("loots", Value::parse(R"({"12":{"cps":1},"a":{"id":7},"bad":5,"3":{"id":3}})"));
    EXPECT_EQ(keys(t), (std::vector<std::string>{"12", "a", "3"}));
    EXPECT_EQ(t->row(12)->id(), 12);
    EXPECT_EQ(t->row("12")->idText(), "12");
    EXPECT_EQ(t->row("a")->id(), 7);
    EXPECT_EQ(t->row(7), nullptr);  // rows are found by key, not by id
    EXPECT_EQ(t->row(3)->table(), t);
    EXPECT_EQ(log.count("row bad is not an object", LogType::Warning), 1);
    EXPECT_EQ(TypeTable::Create("x", Value(5))->count(), 0);
}

TEST_F(TypeTableTest, WhereFamilyFiltersOverSharedRows) {
    auto t = items();
    // An unknown operator such as "~" gives an empty table and no error. In the last case the text
    // "3" matches the number 3, so whereIn compares across the two kinds.
    struct Case {
        TypeTablePtr result;
        std::vector<std::string> expected;
    } cases[] = {
        {t->where("kind", "=", "gem"), {"1", "3"}},
        {t->where("kind", "<>", "gem"), {"2", "4"}},
        {t->where("level", "=", 2), {"2"}},
        {t->where("level", ">", 2), {"3", "4"}},
        {t->where("level", ">=", 2), {"2", "3", "4"}},
        {t->where("level", "<", 2), {"1"}},
        {t->where("level", "<=", 2), {"1", "2"}},
        {t->where("level", "!=", 2), {"1", "3", "4"}},
        {t->where("level", "~", 2), {}},
        {t->where("price", "<", 1.5f), {"1", "4"}},
        {t->where("price", ">=", 1.5f), {"2", "3"}},
        {t->whereIn("kind", {"coin", "star"}), {"2", "4"}},
        {t->whereNotIn("kind", {"coin", "star"}), {"1", "3"}},
        {t->whereIn("level", {"3"}), {"3"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(keys(cases[i].result), cases[i].expected) << "case " << i;

    auto gems = t->where("kind", "=", "gem");
    EXPECT_EQ(gems->name(), "items");
    EXPECT_EQ(gems->row(3), t->row(3));       // the same row object
    EXPECT_EQ(gems->row(3)->table(), t);      // still linked to the table it was built in
    EXPECT_EQ(gems->first()->id(), 1);
    EXPECT_EQ(gems->last()->id(), 3);
    EXPECT_THROW(t->where("colour", "=", "red"), MissingColumnError);
    EXPECT_THROW(t->where("colour", "=", 1), MissingColumnError);
}

TEST_F(TypeTableTest, RandomWeightedWalksWeightsInTableOrder) {
    auto t = items();
    int r = 0;
    // The range function reads r by reference, so each case below sets its draw just before
    // calling randomWeighted.
    TypeTable::SetRandomRange([&](int lo, int hi) {
        EXPECT_EQ(lo, 1);
        // The upper bound is exclusive: the weights add up to 4, so the draws run from 1 to 4.
        EXPECT_EQ(hi, 5);  // weights 1 + 0 + 3 + 0
        return r;
    });
    // Draw 1 uses up the weight of row 1; draws 2 to 4 fall into the 3 of row 3. The rows with
    // weight 0 are passed over.
    std::pair<int, int> cases[] = {{1, 1}, {2, 3}, {3, 3}, {4, 3}};
    for (auto [draw, id] : cases) {
        r = draw;
        EXPECT_EQ(t->randomWeighted("weight")->id(), id) << "r = " << draw;
    }
    TypeTable::SetRandomRange(nullptr);
    // With no weight to share out, or no rows, the result is null, so callers have to check it.
    EXPECT_EQ(t->where("weight", "=", 0)->randomWeighted("weight"), nullptr);
    EXPECT_EQ(t->where("level", ">", 9)->randomWeighted("weight"), nullptr);

    // The highest value allowed by the exclusive bound picks the last row.
    TypeTable::SetRandomRange([](int, int hi) { return hi - 1; });
    EXPECT_EQ(t->random()->id(), 4);
    EXPECT_EQ(t->where("level", ">", 9)->random(), nullptr);
}

TEST_F(TypeTableTest, ExtremesSortAndNeighbours) {
    auto t = items();
    EXPECT_FLOAT_EQ(t->min("price"), 0.5f);
    EXPECT_FLOAT_EQ(t->max("price"), 2.25f);
    auto none = t->where("level", ">", 9);
    // An empty table returns these limits instead of failing, so a caller cannot tell them from
    // real prices of that size.
    EXPECT_EQ(none->min("price"), 9999.0f);
    EXPECT_EQ(none->max("price"), -9999.0f);
    EXPECT_EQ(none->first(), nullptr);

    auto loots = TypeTable::Create("loots", Value::parse(R"({"1":{},"10":{},"2":{}})"));
    // Ids sort as numbers; as text, 10 would come before 2.
    EXPECT_EQ(ids(loots->sort("id", false)), (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(ids(loots->sort("id", true)), (std::vector<int>{10, 2, 1}));
    // Neighbours follow the order of ids, 1, 2, 10, and not the table's 1, 10, 2, and they wrap
    // around at both ends.
    EXPECT_EQ(loots->row(10)->next()->id(), 1);
    EXPECT_EQ(loots->row(2)->next()->id(), 10);
    EXPECT_EQ(loots->row(1)->prev()->id(), 10);
    EXPECT_EQ(loots->row(10)->prev()->id(), 2);
    auto stranger = t->row(3);
    // Row 3 belongs to another table. The result is the first row in order, id 1, and not 10, the
    // next greater id; prev throws for the same row.
    EXPECT_EQ(loots->next(*stranger, "id")->id(), 1);
    EXPECT_THROW(loots->prev(*stranger, "id"), TypeDataError);
    // Prices sort by value, not by text.
    EXPECT_EQ(ids(t->sort("price", false)), (std::vector<int>{1, 4, 2, 3}));
}

TEST_F(TypeTableTest, MasksOverwriteRowsByKeyAndSettingsAlsoByName) {
    SettingsBase::Initialize();
    load(R"({"data":{"loots":{"1":{"price_increase":1.1},"2":{"price_increase":1.2}},
                     "settings":{"1":{"name":"SleepTimeout","value":600},"2":{"name":"Verbose","value":false}}}})");
    auto loots = TypeSelect::Select("loots");
    int raised = 0;
    loots->onMaskUpdate.add([&] { ++raised; });
    loots->applyMask(Value::parse(R"({"2":{"price_increase":1.5,"new_column":3},"9":{"price_increase":9}})"));
    EXPECT_EQ(loots->row(2)->get<double>("price_increase"), 1.5);
    EXPECT_EQ(loots->row(2)->get<int>("new_column"), 3);
    EXPECT_EQ(loots->count(), 2);  // unknown keys are ignored outside "settings"
    // The event comes once per mask, not once per row or cell.
    EXPECT_EQ(raised, 1);

    auto settings = TypeSelect::Select("settings");
    // "SleepTimeout" is no key here but finds row 1 by its name; "ComboMin" matches nothing, so a
    // row is added with that key and name.
    settings->applyMask(Value::parse(R"({"SleepTimeout":{"value":30},"ComboMin":{"value":6}})"));
    EXPECT_EQ(settings->row(1)->get<int>("value"), 30);
    EXPECT_FLOAT_EQ(Settings::SleepTimeout, 30.0f);  // refreshed at once
    ASSERT_NE(settings->row("ComboMin"), nullptr);
    EXPECT_EQ(settings->row("ComboMin")->get<std::string>("name"), "ComboMin");
    EXPECT_EQ(Settings::ComboMin, 6);
}

TEST_F(TypeTableTest, OverridesReturnPreviousValuesAndKeepAddedColumns) {
    auto t = items();
    Value restore = t->setOverrides(Value::parse(R"({"1":{"price":9,"bonus":2},"7":{"price":1}})"));
    // Only values that existed before are returned: "bonus" is new and row 7 does not exist, so
    // neither appears. That is why "bonus" stays after the restore below.
    EXPECT_EQ(restore, Value::parse(R"({"1":{"price":0.5}})"));
    EXPECT_EQ(t->row(1)->get<int>("price"), 9);
    t->setOverrides(restore);
    EXPECT_FLOAT_EQ(t->row(1)->get<float>("price"), 0.5f);
    EXPECT_EQ(t->row(1)->get<int>("bonus"), 2);
}

}  // namespace
