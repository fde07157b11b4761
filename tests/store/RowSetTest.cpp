// Rows and row sets: lookup and creation by key, cell writes and their events, typed reads
// with the game-data fallback, deletion and neighbours.

#include <limits>

#include "StoreFixture.h"

namespace vantrel::test {
namespace {

// Pins down what rows and row sets do as their cells change. A lookup by key creates a missing
// row, a write stores the cell, raises events and marks the owning object dirty, and a typed read
// converts the cell or falls back to game data. Handlers append to lists, so the order of events
// is checked along with their number. Several tests call writeToFile() partway through, because
// that clears the dirty flag and lets the next step show whether it sets it again.
class RowSetTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        user = std::make_unique<User>("player");
    }
    std::unique_ptr<User> user;
};

TEST_F(RowSetTest, LookupCreatesOnceRaisesAddAndMarksDirty) {
    int adds = 0;
    user->loots().onAdd += [&](ZorvaneRow&) { ++adds; };
    EXPECT_FALSE(user->dirty());

    auto row = user->loots().get(5);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->raw(), Value::parse(R"({"id":5})"));
    EXPECT_EQ(row->rowKey(), "5");
    EXPECT_EQ(adds, 1);
    EXPECT_TRUE(user->dirty());

    EXPECT_EQ(user->loots().get(5), row);
    // Indexing with a Value builds the same key as get(5), so it finds the existing row and raises
    // no second onAdd.
    EXPECT_EQ(user->loots()[Value(5)], row);
    EXPECT_EQ(adds, 1);

    auto def = user->defaultRow();
    ASSERT_TRUE(def);
    EXPECT_EQ(user->defaultRow(), def);
    EXPECT_EQ((*user)["default"]->count(), 1);
    EXPECT_EQ(def->rowKey(), "");
}

TEST_F(RowSetTest, KeysJoinTextFormsAndRequireEveryKeyColumn) {
    // The schema lists the key columns of a set: a row of pairs needs both a and b, and single has
    // none.
    Config::ZorvaneSchema()["Thing"]["pairs"] = {"a", "b"};
    Config::ZorvaneSchema()["Thing"]["single"] = {};
    ZorvaneObject thing("Thing", "t1");
    ZorvaneRowSet& pairs = *thing["pairs"];
    LogCapture log;

    // The key is the text of each key column joined by |, with a bool written as True. findByKey()
    // below takes the same joined form.
    EXPECT_EQ(pairs.get(3, true)->rowKey(), "3|True");
    EXPECT_EQ(pairs.get("x", -2)->rowKey(), "x|-2");
    EXPECT_EQ(pairs.get("x", -2), pairs.findByKey("x|-2"));
    EXPECT_EQ(pairs.count(), 2);

    int adds = 0;
    pairs.onAdd += [&](ZorvaneRow&) { ++adds; };
    // The 9 fills a and leaves b without a value, so no key can be formed: the caller gets null,
    // and the set gains neither a row nor an event.
    EXPECT_EQ(pairs.get(9), nullptr);
    EXPECT_EQ(log.count("KEY COLUMN b NOT SET!", LogType::Log), 1);
    EXPECT_EQ(adds, 0);
    EXPECT_EQ(pairs.count(), 2);

    // A set without key columns holds one row under "".
    auto a = thing["single"]->get();
    EXPECT_EQ(thing["single"]->get(), a);
    EXPECT_EQ(thing["nope"], nullptr);
    EXPECT_EQ(log.count("Cannot find rowset nope", LogType::Error), 1);
}

TEST_F(RowSetTest, CreateAutoIncrementTakesOneMoreThanTheLargestId) {
    struct Case {
        std::vector<int> ids;
        int expected;
    };
    // The largest id counts as at least 0: {1, 2, 7} leads to 8, while an empty set and {-4} both
    // lead to 1.
    for (const Case& c : std::vector<Case>{{{}, 1}, {{1, 2, 7}, 8}, {{-4}, 1}, {{3}, 4}}) {
        User u("auto");
        for (int id : c.ids) u.loots().get(id);
        auto made = u.loots().createAutoIncrement(Value::parse(R"({"type":2})"));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->raw(), (Value{{"type", 2}, {"id", c.expected}})) << c.expected;
        // JSON numbers compare equal whether integer or floating, so the kind of the new id needs
        // a check of its own.
        EXPECT_TRUE(made->raw()["id"].is_number_integer());
    }
}

TEST_F(RowSetTest, EveryWriteIsAChangeExceptStoringTheStoredObjectAgain) {
    auto row = user->platforms().get(1);
    std::vector<std::string> order;
    std::vector<bool> changes;
    user->platforms().onUpdate += [&](ZorvaneRow&) { order.push_back("set.onUpdate"); };
    row->onCellUpdate += [&](const std::string& column, const Value& v, bool changed) {
        order.push_back("row.onCellUpdate " + column + "=" + v.dump());
        changes.push_back(changed);
    };
    row->onUpdate += [&](ZorvaneRow&) { order.push_back("row.onUpdate"); };

    row->set("loot", 3);
    // The same value again still counts as a change, with all three events and changed set to
    // true; set() does not compare contents.
    row->set("loot", 3);
    EXPECT_EQ(order, (std::vector<std::string>{"set.onUpdate", "row.onCellUpdate loot=3", "row.onUpdate",
                                               "set.onUpdate", "row.onCellUpdate loot=3", "row.onUpdate"}));
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));

    ASSERT_TRUE(user->writeToFile());
    EXPECT_FALSE(user->dirty());
    order.clear();
    // find() points at the cell itself, so this stores the very object already there. The row
    // events still come, but with changed false, and neither the set event nor the dirty flag
    // follows.
    row->set("loot", *row->find("loot"));
    EXPECT_EQ(order, (std::vector<std::string>{"row.onCellUpdate loot=3", "row.onUpdate"}));
    EXPECT_EQ(changes.back(), false);
    EXPECT_FALSE(user->dirty());

    // Writing one cell from another of the same row while the insertion grows the map.
    for (int i = 0; i < 20; ++i) row->set("c" + std::to_string(i), *row->find("loot"));
    // find() points into the cells of the row, which may move when a new one is inserted. All 20
    // writes must therefore secure the value before the move, and the last one still reads 3.
    EXPECT_EQ(row->get<int>("c19"), 3);
}

TEST_F(RowSetTest, TypedReadsConvertCells) {
    auto row = user->defaultRow();
    row->set("half", 2.5);
    row->set("threeHalf", 3.5);
    row->set("text", "12");
    row->set("flag", true);
    row->set("word", "TRUE");
    row->set("bad", "abc");
    row->set("nothing", Value());
    row->set("small", 0.1f);

    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where cutting off the fraction
    // would give 3 for the second.
    EXPECT_EQ(row->get<int32_t>("half"), 2);
    EXPECT_EQ(row->get<int32_t>("threeHalf"), 4);
    EXPECT_EQ(row->get<int32_t>("text"), 12);
    EXPECT_EQ(row->get<int32_t>("flag"), 1);
    EXPECT_EQ(row->get<std::string>("flag"), "True");
    EXPECT_TRUE(row->get<bool>("word"));
    // 0.1f widened to a double would print as 0.10000000149011612, so the stored cell has to keep
    // the short decimal form.
    EXPECT_EQ(row->get<std::string>("small"), "0.1");
    EXPECT_EQ(row->raw()["small"].dump(), "0.1");
    EXPECT_THROW(row->get<int32_t>("bad"), ValueConversionError);
    // A stored null is not a missing cell: converting it to a number or bool throws, while the
    // missing cells below read as the zero of the requested type.
    EXPECT_THROW(row->get<double>("nothing"), ValueConversionError);
    EXPECT_THROW(row->get<bool>("nothing"), ValueConversionError);

    EXPECT_EQ(row->get<int32_t>("missing"), 0);
    EXPECT_EQ(row->get<double>("missing"), 0.0);
    EXPECT_FALSE(row->get<bool>("missing"));
    EXPECT_EQ(row->get<std::string>("missing"), "");
    EXPECT_TRUE(row->get<Value>("missing").is_null());
    EXPECT_TRUE((*row)["missing"].is_null());
    // find() tells the two cases apart: it gives a null pointer for a missing cell, where
    // operator[] gives a null value, just as a stored null would look.
    EXPECT_EQ(row->find("missing"), nullptr);
    EXPECT_EQ(user->get<int32_t>("half"), 2);
}

TEST_F(RowSetTest, MissingCellsFallBackToTheGameDataRow) {
    addTable("loots", Value::parse(R"({"7": {"id": 7, "cps": 3.5, "name": {"en": "Gem"}}})"));
    auto loot = user->loots().get(1);
    // The type cell links the loot to row 7 of the game-data table that bears the name of the set,
    // loots.
    loot->set("type", 7);
    ASSERT_TRUE(loot->type());
    EXPECT_EQ(loot->type()->id(), 7);
    EXPECT_FLOAT_EQ(loot->get<float>("cps"), 3.5f);
    // The game-data name is an object, and a string read takes the text out of it.
    EXPECT_EQ(loot->get<std::string>("name"), "Gem");
    EXPECT_EQ(loot->get<int32_t>("absent"), 0);
    loot->set("cps", 1);
    // A cell stored in the row wins over the 3.5 in the game data.
    EXPECT_FLOAT_EQ(loot->get<float>("cps"), 1.0f);

    loot->set("type", "7");  // any value that converts to the id
    EXPECT_TRUE(loot->type());
    loot->set("type", 99);
    EXPECT_EQ(loot->type(), nullptr);
    // Type 99 has no game-data row, so there is no name to convert and the read gives the plain
    // zero.
    EXPECT_EQ(loot->get<float>("name"), 0.0f);

    // No table named like the set: no game-data row.
    auto stat = user->stats().get("merges");
    // Row 7 does exist in the loots table, so the null below shows that the table is chosen by the
    // name of the set and not by the type alone.
    stat->set("type", 7);
    EXPECT_EQ(stat->type(), nullptr);
    EXPECT_EQ(stat->get<float>("cps"), 0.0f);
}

TEST_F(RowSetTest, GiveAddsToTheCurrentValue) {
    auto coins = user->currencies().get(1);
    coins->give(5, "amount");
    // The missing amount counts as 0, and an integer added to it stays an integer; adding 2.5 next
    // turns the cell into 7.5.
    EXPECT_EQ(coins->raw()["amount"], Value(5));
    EXPECT_TRUE(coins->raw()["amount"].is_number_integer());
    coins->give(2.5f, "amount");
    EXPECT_EQ(coins->raw()["amount"].dump(), "7.5");
    // One below the 32-bit limit, so adding 10 would wrap to a negative number in plain int
    // arithmetic; the read gives the limit instead.
    coins->set("amount", std::numeric_limits<int32_t>::max() - 1);
    coins->give(10, "amount");
    EXPECT_EQ(coins->get<int32_t>("amount"), std::numeric_limits<int32_t>::max());
}

TEST_F(RowSetTest, DeleteRaisesRowThenSetEventsAndKeepsTheRowUsable) {
    auto& loots = user->loots();
    auto a = loots.get(1), b = loots.get(2), c = loots.get(3);
    ASSERT_TRUE(user->writeToFile());
    std::vector<std::string> order;
    b->onDelete += [&](ZorvaneRow& r) { order.push_back("row " + r.rowKey()); };
    loots.onDelete += [&](ZorvaneRow& r) { order.push_back("set " + r.rowKey()); };

    b->deleteRow();
    EXPECT_EQ(order, (std::vector<std::string>{"row 2", "set 2"}));
    EXPECT_TRUE(user->dirty());
    EXPECT_EQ(loots.count(), 2);
    // The pointer held here keeps the deleted row readable, and it still names its set, although
    // the set no longer finds it by key.
    EXPECT_EQ(b->get<int>("id"), 2);
    EXPECT_EQ(b->rowSet(), &loots);
    EXPECT_EQ(loots.findByKey("2"), nullptr);

    // A row whose key cell was rewritten is still the one removed, not the row under its new key.
    a->set("id", 3);
    loots.deleteRow(*a);
    EXPECT_EQ(loots.toList(), (std::vector<ZorvaneRowPtr>{c}));
}

TEST_F(RowSetTest, NextAndPrevWrapAround) {
    auto& p = user->platforms();
    auto one = p.get(1);
    // A single row is its own neighbour in both directions, so next() and prev() give no null at
    // the ends.
    EXPECT_EQ(one->next(), one);
    EXPECT_EQ(one->prev(), one);
    auto two = p.get(2), three = p.get(3);
    EXPECT_EQ(one->next(), two);
    EXPECT_EQ(three->next(), one);
    EXPECT_EQ(one->prev(), three);
    EXPECT_EQ(three->prev(), two);
    two->deleteRow();
    // A deleted row has lost its place in the order: its next() is the first row left, not row 3,
    // which used to follow it.
    EXPECT_EQ(two->next(), one);
    EXPECT_EQ(one->next(), three);

}

}  // namespace
}  // namespace vantrel::test
