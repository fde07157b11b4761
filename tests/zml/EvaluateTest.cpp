/*
 * Builds small JSON expressions and checks how they are evaluated against a player's record and
 * what they write to it. A test seeds cells or rows, parses an expression with make(), and then
 * asks whether it is met, how far it has come and what it needs, before pay() and charge() change
 * the record. The record `who` lives through a whole test, so loops over cases put a cell back
 * before each use. Type tables, registered methods and the random source sit outside the record
 * and are set by the tests that need them.
 */
#include <cmath>

#include "ZmlFixture.h"
#include "engine/base/Time.h"
#include "gamedata/TypeTable.h"
#include "zml/ZMLMethods.h"

using namespace vantrel;
using namespace vantrel::test;

class EvaluateTest : public ZmlTest {
protected:
    // The random source may be a lambda holding a reference to a local variable of the test, which
    // no longer exists here, so it is taken out before the rest is torn down.
    void TearDown() override {
        TypeTable::SetRandomRange(nullptr);
        ZmlTest::TearDown();
    }
    // A cell token of loot_stats row "1", column "total".
    static std::string total(const std::string& extra) {
        // `extra` is pasted in right behind the last member, so it has to be empty or begin with a
        // comma: passing ,"target":7 gives a list of one token with a target of 7.
        return R"([{"type":"cell","rowSet":"loot_stats","rowKey":"1","column":"total")" + extra + "}]";
    }
};

// An empty text, an empty list and a text that is not JSON all act as an expression without
// conditions. Being met is therefore no sign that the text could be parsed.
TEST_F(EvaluateTest, EmptyExpressionIsMetAndChangesNothing) {
    for (const char* text : {"", "[]", "garbage"}) {
        ZorvaneMLPtr ml = make(text);
        EXPECT_TRUE(ml->canAfford());
        EXPECT_EQ(ml->progress(), 0.0);
        EXPECT_EQ(ml->target(), 0.0);
        ml->charge();
        ml->pay();
    }
    // Checked after all three texts: neither charge() nor pay() may even mark the record as
    // changed.
    EXPECT_FALSE(who->dirty());
}

// pay() follows the operator while charge() subtracts the target whatever the operator is. With
// 150 and a target of 100, ">" pays to 250 and "<" pays to 50, but both charge to 50. An unknown
// operator is unmet and pays nothing, yet still charges: 10 - 5 = 5.
TEST_F(EvaluateTest, CellTokensCompareChargeAndPayByOperator) {
    struct Case {
        Value start;  // null: the cell is missing
        const char* op;
        const char* target;  // JSON; empty: no "target"
        bool met;
        Value afterPay;  // null: nothing written
        double afterCharge;
    } cases[] = {
        {99.5, ">=", "100", false, 199.5, -0.5},
        {100, ">=", "100", true, 200.0, 0.0},
        {150, ">", "100", true, 250.0, 50.0},
        {150, "<", "100", false, 50.0, 50.0},
        {100, "<=", "100", true, 0.0, 0.0},
        {100, "=", "100", true, 100.0, 0.0},
        {7, "=", "3", false, 3.0, 4.0},
        {"text", "=", "3", false, 3.0, 0.0},  // "=" writes without reading; charge cannot read
        {10, "+=", "5", false, 15.0, 5.0},
        {10, "+", "5", false, 15.0, 5.0},
        {10, "-", "5", false, 5.0, 5.0},
        {10, "-=", "5", false, 5.0, 5.0},
        {10, "??", "5", false, Value(), 5.0},
        {Value(), ">=", "", true, 0.0, 0.0},  // no target: 0, met on a non-negative cell
        {4, ">=", R"("2.5")", true, 6.5, 1.5},
        {4, ">=", R"("many")", true, 4.0, 4.0},
        {4, ">=", "true", true, 5.0, 3.0},
    };
    for (const Case& c : cases) {
        // For the first case this yields ,"operator":">=","target":100 and for an empty target the
        // member is left out altogether, which is not the same as a target of null in the JSON.
        const std::string extra =
            std::string(R"(,"operator":")") + c.op + "\"" + (*c.target ? std::string(R"(,"target":)") + c.target : "");
        ZorvaneMLPtr ml = make(total(extra));
        const std::string label = extra + " on " + c.start.dump();
        // pay() and charge() each start from the same value, or the second would work on the
        // result of the first: 99.5 + 100 = 199.5 and 99.5 - 100 = -0.5 both count from 99.5.
        auto reset = [&] {
            if (c.start.is_null()) {
                (*who)["loot_stats"]->deleteRow(row("loot_stats", "1"));
            } else {
                setCell("loot_stats", "1", "total", c.start);
            }
        };
        reset();
        // Whether a text cell meets a number is left out of this table; such a cell is here for
        // what pay() and charge() do to it.
        if (!c.start.is_string()) {
            EXPECT_EQ(ml->canAfford(), c.met) << label;
        }
        ml->pay();
        const Value* stored = row("loot_stats", "1").find("total");
        if (c.afterPay.is_null()) {
            ASSERT_NE(stored, nullptr) << label;
            // The cell must still be there with its old value, which tells "nothing written" from
            // "written as null".
            EXPECT_EQ(*stored, c.start) << label << ": nothing written";
        } else {
            ASSERT_NE(stored, nullptr) << label;
            // The type is checked apart from the value, because reading the cell as a double would
            // accept an integer 200 just as well as 200.0.
            EXPECT_TRUE(stored->is_number_float()) << label << ": stored as a double";
            EXPECT_DOUBLE_EQ(stored->get<double>(), c.afterPay.get<double>()) << label;
        }
        reset();
        ml->charge();
        if (c.start.is_string()) {
            // A text cannot be subtracted from, so it stays as it was instead of being replaced by
            // a number.
            EXPECT_EQ(row("loot_stats", "1")["total"], c.start) << label;
        } else {
            EXPECT_DOUBLE_EQ(cell("loot_stats", "1", "total"), c.afterCharge) << label;
        }
    }
}

TEST_F(EvaluateTest, TimeExtendMovesAStampForwardFromNowOrFromTheStamp) {
    // Cut to whole seconds, as the stored stamps are. The exact comparisons below rely on the
    // clock giving the same second throughout the test.
    const auto now = static_cast<int64_t>(Time::unixTime());
    ZorvaneMLPtr ml = make(total(R"(,"operator":"time_extend","target":600.9)"));
    setCell("loot_stats", "1", "total", now + 100);
    ml->pay();
    // A stamp still ahead is extended from itself, and the fraction of the target is dropped: 100
    // + 600 = 700 seconds from now.
    EXPECT_EQ(row("loot_stats", "1")["total"], now + 700);
    setCell("loot_stats", "1", "total", now - 5000);
    ml->pay();
    // A stamp that has passed is extended from now, so the 5000 seconds already gone are not taken
    // off the new time.
    EXPECT_EQ(row("loot_stats", "1")["total"], now + 600);
    // The operator only writes; as a condition it is not met, even with the stamp lying ahead.
    EXPECT_FALSE(ml->canAfford());
    // A target far beyond the 32-bit range saturates instead of overflowing.
    make(total(R"(,"operator":"time_extend","target":1e30)"))->pay();
    EXPECT_EQ(row("loot_stats", "1")["total"], INT32_MAX);
}

// Numbers and numeric texts count as themselves and booleans as 1 or 0. Null, lists, other texts
// and objects of an unknown type count as 0, and a time object is the current time plus its
// offset, which may be a text.
TEST_F(EvaluateTest, TargetValuesOfEveryForm) {
    LogCapture log;
    const double now = Time::unixTime();
    struct Case {
        const char* target;
        double expected;
    } cases[] = {
        {"7", 7},          {"-2.25", -2.25},  {R"("12.5")", 12.5}, {R"("abc")", 0},
        {"true", 1},       {"false", 0},      {"null", 0},         {"[3]", 0},
        {R"({"type":"other","offset":9})", 0},
        {R"({"type":"time","offset":60})", now + 60},
        {R"({"type":"time"})", now},
        {R"({"type":"time","offset":"30"})", now + 30},
    };
    for (const Case& c : cases) {
        ZorvaneMLPtr ml = make(total(std::string(R"(,"operator":">=","target":)") + c.target));
        EXPECT_DOUBLE_EQ(ml->target(), c.expected) << c.target;
    }
    // The empty search text matches any message, so this says that none of the odd forms above is
    // reported as an error.
    EXPECT_EQ(log.count("", LogType::Error), 0);
    // An offset of 1e12 is beyond what is accepted: the result is not checked, only that the error
    // is logged and names the offset.
    make(total(R"(,"target":{"type":"time","offset":1e12})"))->target();
    EXPECT_EQ(log.count("offset", LogType::Error), 1);
}

TEST_F(EvaluateTest, WeightedRandomDrawsAnIdFromTheNarrowedTableAtEveryEvaluation) {
    // Weights of 1, 0 and 3 make four equal chances: a draw of 1 falls on row 1, and 2 already
    // falls on row 3, because row 2 takes up no room.
    TypeSelect::Singleton().registerTable(
        "crates", TypeTable::Create("crates", Value::parse(R"({
            "1": {"id": 1, "weight": 1, "tier": 1},
            "2": {"id": 2, "weight": 0, "tier": 2},
            "3": {"id": 3, "weight": 3, "tier": 1}})")));
    int r = 1;
    // Holds `r` by reference, so assigning to `r` steers the next draw without installing another
    // source.
    TypeTable::SetRandomRange([&r](int, int) { return r; });
    ZorvaneMLPtr ml = make(total(R"(,"target":{"type":"weightedRandom","table":"crates","column":"weight"})"));
    EXPECT_EQ(ml->target(), 1);
    r = 2;
    // The same expression object as before, so the id is not kept from the first evaluation.
    EXPECT_EQ(ml->target(), 3) << "drawn anew";
    r = 1;
    // Each triple's value is a target value, compared through its text form ("3" and 3 alike;
    // a text that is no number stands for 0).
    auto narrowed = make(total(
        R"(,"target":{"type":"weightedRandom","table":"crates","column":"weight","where":[["tier","=",1],["weight","=","3"]]})"));
    // Both conditions have to hold: tier 1 leaves rows 1 and 3, weight 3 leaves row 3. A draw of 1
    // gave row 1 in the whole table, so getting 3 here shows that the table was narrowed before
    // the draw.
    EXPECT_EQ(narrowed->target(), 3);
    LogCapture log;
    // Tier 2 leaves row 2 alone, whose weight is 0, so there is nothing to draw from and the
    // target falls back to 0.
    EXPECT_EQ(make(total(R"(,"target":{"type":"weightedRandom","table":"crates","column":"weight","where":[["tier","=",2]]})"))
                  ->target(),
              0);
    // Counted before the next cases run, since they also end without a row and could add messages
    // of their own.
    EXPECT_EQ(log.count("drew no row", LogType::Error), 1);
    EXPECT_EQ(make(total(R"(,"target":{"type":"weightedRandom","table":"crates","column":"weight","where":[["tier","=","one"]]})"))
                  ->target(),
              0)
        << "text that is no number stands for 0, which no tier holds";
    EXPECT_EQ(make(total(R"(,"target":{"type":"weightedRandom","table":"nope","column":"weight"})"))->target(), 0);
    EXPECT_TRUE(log.contains("Type table nope not found!"));
    EXPECT_EQ(make(total(R"(,"target":{"type":"weightedRandom","table":"crates","column":"missing"})"))->target(), 0);
    // A condition that is not a full triple makes the target 0; it is not skipped, which would
    // have drawn an id from the whole table.
    EXPECT_EQ(make(total(R"(,"target":{"type":"weightedRandom","table":"crates","column":"weight","where":[["tier"]]})"))
                  ->target(),
              0);
}

// The baseline is what the cell held when the goal was set, so 10 more on top of 40 means a target
// of 50. The human forms take it off again: 45 - 40 = 5 of 10, or half. The comparison itself uses
// the full numbers, and 45 is below 50.
TEST_F(EvaluateTest, RelativeTargetsAddTheStoredBaseline) {
    setCell("zorvane_ml_relative", "quest", "value", 40);
    setCell("loot_stats", "1", "total", 45);
    ZorvaneMLPtr ml = make(total(R"(,"operator":">=","target":10,"relative":"quest")"));
    EXPECT_EQ(ml->relativeOffset(), 40);
    EXPECT_EQ(ml->target(), 50);
    EXPECT_EQ(ml->targetHuman(), 10);
    EXPECT_EQ(ml->progressHuman(), 5);
    EXPECT_FLOAT_EQ(ml->progressPercentHuman(), 0.5f);
    EXPECT_FALSE(ml->canAfford());
    EXPECT_TRUE(leaf(ml, 0).hasRelativeProgress());
    EXPECT_EQ(leaf(ml, 0).relativeProgress(), 5);
    // Without a target the stored 40 is not added either, so the target is 0 and not 40.
    EXPECT_EQ(make(total(R"(,"relative":"quest")"))->target(), 0) << "no target: no baseline either";
    EXPECT_EQ(make(total(R"(,"target":1,"relative":"fresh")"))->target(), 1) << "a new baseline row reads 0";
}

// The share is progress / target held between 0 and 1: 30 / 120 = 0.25, and 200 / 120 becomes 1.
// With a target of 0 there is no division: progress of 0 or more is full, and negative progress is
// empty.
TEST_F(EvaluateTest, ProgressPercentIsClampedAndFullWhenNothingIsNeeded) {
    struct Case {
        double progress, target;
        float percent;
    } cases[] = {{30, 120, 0.25f}, {200, 120, 1.0f}, {0, 0, 1.0f}, {5, 0, 1.0f}, {-5, 10, 0.0f}, {-5, 0, 0.0f}};
    for (const Case& c : cases) {
        setCell("loot_stats", "1", "total", c.progress);
        ZorvaneMLPtr ml = make(total(R"(,"operator":">=","target":)" + Value(c.target).dump()));
        EXPECT_FLOAT_EQ(ml->progressPercent(), c.percent) << c.progress << "/" << c.target;
    }
}

// The totals are 2.5, 0, 4 and 1, and the types 3, 3, 5 and 7. Conditions in "where" must all
// hold: three rows have a total above 0, but only row 1 of them is of type 3. An unknown test
// reads 0, and a "where" that is no list filters nothing.
TEST_F(EvaluateTest, RowSetTokensAggregateTheFilteredRows) {
    ZorvaneRowSet& loots = *(*who)["loots"];
    for (auto [id, type, total] : {std::tuple{1, 3, 2.5}, {2, 3, 0.0}, {3, 5, 4.0}, {4, 7, 1.0}}) {
        ZorvaneRowPtr r = loots.get(id);
        r->set("type", type);
        r->set("total", total);
    }
    struct Case {
        const char* token;
        double progress;
    } cases[] = {
        {R"("test":"count")", 4},
        {R"("test":"count","where":[{"column":"total","operator":">","value":0}])", 3},
        {R"("test":"count","where":[{"column":"total","operator":">","value":0},{"column":"type","operator":"=","value":3}])", 1},
        {R"("test":"count","where":[{"column":"type","operator":"in","value":[5,7]}])", 2},
        {R"("test":"sum","column":"total")", 7.5},
        {R"("test":"sum","column":"total","where":[{"column":"type","operator":"!=","value":3}])", 5},
        {R"("test":"max","column":"total")", 4},
        {R"("test":"distinct","column":"type")", 3},
        {R"("test":"median","column":"total")", 0},
        {R"("test":"count","where":"not a list")", 4},
    };
    for (const Case& c : cases) {
        // The target is 3 in every case, so the check below needs nothing but the expected
        // progress to know whether the token is met.
        ZorvaneMLPtr ml = make(std::string(R"([{"type":"rowSet","rowSet":"loots","operator":">=","target":3,)") +
                               c.token + "}]");
        EXPECT_DOUBLE_EQ(ml->progress(), c.progress) << c.token;
        EXPECT_EQ(ml->canAfford(), c.progress >= 3) << c.token;
        ml->pay();
        ml->charge();
    }
    EXPECT_EQ(loots.count(), 4);
    EXPECT_DOUBLE_EQ(loots.sum("total"), 7.5f) << "pay and charge of row-set tokens change nothing";
}

// Each token brings a progress of 1 and a target of its amount, or 1 without one, and the
// expression adds them up: 1 + 1 = 2 and 4 + 1 = 5. It is met although 2 is less than 5, so
// progress and target must not be used to decide whether row tokens are met.
TEST_F(EvaluateTest, RowTokensAreAlwaysMetAndCarryTheirAmount) {
    ZorvaneMLPtr ml = make(R"([{"type":"row","rowSet":"loots","rowKey":3,"amount":4},{"type":"row"}])");
    EXPECT_TRUE(ml->canAfford());
    EXPECT_EQ(ml->progress(), 2);
    EXPECT_EQ(ml->target(), 5);
    ml->pay();
    ml->charge();
    EXPECT_FALSE(who->dirty());
    // Registered after the expression was made, which shows that typeValue() looks the table up
    // when it is called. It returns text, so the number 2.5 comes back as "2.5", and a missing
    // column or row set gives an empty text.
    TypeSelect::Singleton().registerTable("loots", TypeTable::Create("loots", Value::parse(R"({"3":{"name":"Gem","cps":2.5}})")));
    EXPECT_EQ(leaf(ml, 0).typeValue("name"), "Gem");
    EXPECT_EQ(leaf(ml, 0).typeValue("cps"), "2.5");
    EXPECT_EQ(leaf(ml, 0).typeValue("missing"), "");
    EXPECT_EQ(leaf(ml, 1).typeValue("name"), "");
}

TEST_F(EvaluateTest, MethodTokensCallRegisteredFunctionsAndUnknownOnesLogOnce) {
    LogCapture log;
    // With a target of 0 and ">=", a progress of 0 would be enough. Unmet therefore comes from the
    // missing method and not from the comparison.
    ZorvaneMLPtr unknown = make(R"([{"type":"method","method":"levelCount","operator":">=","target":0}])");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(unknown->canAfford());
        EXPECT_EQ(unknown->progress(), 0);
    }
    // Six evaluations, one message: the expression remembers that it has complained, so a
    // condition asked again and again does not flood the log.
    EXPECT_EQ(log.count("Unknown method: levelCount", LogType::Error), 1);

    // Parameters arrive as they stand in the JSON, here a number and a text, and the function
    // converts them itself: 2 + 3.5 = 5.5, which is above the target of 5.
    ZMLMethods::Register("sum", [](const std::vector<Value>& params) {
        double s = 0;
        for (auto& p : params) s += toDouble(p);
        return Value(s);
    });
    ZorvaneMLPtr known = make(R"([{"type":"method","method":"sum","params":[2,"3.5"],"operator":">","target":5}])");
    EXPECT_EQ(known->progress(), 5.5);
    EXPECT_TRUE(known->canAfford());
    EXPECT_EQ(make(R"([{"type":"method","method":"sum"}])")->progress(), 0) << "no params: no arguments";
    ZMLMethods::Register("text", [](const std::vector<Value>&) { return Value("not a number"); });
    // A result that is no number leaves the token unmet; read as 0 it would have satisfied ">=" 0.
    EXPECT_EQ(make(R"([{"type":"method","method":"text","operator":">=","target":0}])")->canAfford(), false);
    // The registry outlives the test, so both names are taken out again.
    ZMLMethods::Unregister("sum");
    ZMLMethods::Unregister("text");
}

// Nearly all the tokens ask for ">=" 0, which a plain progress of 0 would meet, so being unmet can
// only come from the error. The expected text names the missing member or the kind of fault.
TEST_F(EvaluateTest, TokensThatCannotBeEvaluatedAreUnmetWithProgressZeroAndLogOneError) {
    setCell("loot_stats", "1", "total", 5);
    struct Case {
        const char* token;
        const char* logged;
    } cases[] = {
        {R"({"type":"cell","rowKey":"1","column":"total","operator":">=","target":0})", "lacks \"rowSet\""},
        {R"({"type":"cell","rowSet":"loot_stats","column":"total","operator":">=","target":0})", "lacks \"rowKey\""},
        {R"({"type":"cell","rowSet":"loot_stats","rowKey":"1","operator":">=","target":0})", "lacks \"column\""},
        {R"({"type":"cell","rowSet":"loot_stats","rowKey":"1","column":"total","target":0})", "lacks \"operator\""},
        {R"({"type":"rowSet","test":"count","operator":">=","target":0})", "lacks \"rowSet\""},
        {R"({"type":"rowSet","rowSet":"loots","operator":">=","target":0})", "lacks \"test\""},
        {R"({"type":"rowSet","rowSet":"loots","test":"sum","operator":">=","target":0})", "lacks \"column\""},
        {R"({"type":"method","operator":">=","target":0})", "lacks \"method\""},
        {R"({"type":"rowSet","rowSet":"loots","test":"count","where":[{"column":"name","operator":"=","value":"x"}],"operator":">=","target":0})",
         "cannot be evaluated"},
        {R"({"type":"rowSet","rowSet":"loots","test":"count","where":[5],"operator":">=","target":0})",
         "not an object"},
        {R"({"type":"cell","rowSet":"loot_stats","rowKey":"2","column":"name","operator":">=","target":0})",
         "does not hold a number"},
    };
    (*who)["loots"]->get(1);  // a row without "name": comparing it with a text is an error
    setCell("loot_stats", "2", "name", "gold");
    for (const Case& c : cases) {
        // A fresh capture and a fresh expression for each case, so the single error counted below
        // belongs to this token.
        LogCapture log;
        ZorvaneMLPtr ml = make(std::string("[") + c.token + "]");
        // A copy of the whole record, not just the cell: a broken token may not create rows or
        // cells anywhere while it is read, charged or paid.
        const Value before = who->raw();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(ml->canAfford()) << c.token;
            EXPECT_EQ(ml->progress(), 0) << c.token;
            ml->charge();
            ml->pay();
        }
        EXPECT_EQ(who->raw(), before) << c.token << ": nothing written";
        // Counts errors of any text over twelve calls; the next check then says that this one
        // error is the expected one.
        EXPECT_EQ(log.count("", LogType::Error), 1) << c.token;
        EXPECT_EQ(log.count(c.logged, LogType::Error), 1) << c.token;
    }
    // A row-set token needs its operator only to be compared; its count still reads.
    LogCapture log;
    ZorvaneMLPtr noOperator = make(R"([{"type":"rowSet","rowSet":"loots","test":"count","target":0}])");
    EXPECT_FALSE(noOperator->canAfford());
    EXPECT_FALSE(noOperator->canAfford());
    // The count is 1 from the row without a name created above: reading needs no operator, and the
    // failed comparisons before it did not spoil the progress.
    EXPECT_EQ(noOperator->progress(), 1);
    EXPECT_EQ(log.count("lacks \"operator\"", LogType::Error), 1);
}

TEST_F(EvaluateTest, ARowSetTheRecordLacksIsUnmetAndLoggedByTheStoreOnce) {
    LogCapture log;
    ZorvaneMLPtr ml = make(R"([{"type":"cell","rowSet":"nope","rowKey":1,"column":"a","operator":">=","target":0},)"
                           R"({"type":"rowSet","rowSet":"nope","test":"count","operator":">=","target":0}])");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ml->canAfford());
        // Asked of the second token directly, so that it is evaluated whatever the list does after
        // its first token turns out unmet.
        EXPECT_FALSE(ml->tokens()->at(1)->canAfford());
        ml->pay();
    }
    ml->activateEvents(0);
    // One message for each of the two tokens, though both were asked three times and paying and
    // activating events came on top.
    EXPECT_EQ(log.count("Cannot find rowset nope", LogType::Error), 2) << "once per token";
}

// The record holds 40, so a requirement of 100 lacks 60: a reward of 60 resolves it and 59 does
// not. The answer is no only when both sides are one cell token on the same cell. Where they
// cannot be compared, as with another row set or column, it is yes.
TEST_F(EvaluateTest, WouldBeResolvedByComparesTheRewardWithWhatIsMissing) {
    setCell("currencies", 1, "amount", 40);
    const std::string loot =
        R"([{"type":"cell","rowSet":"loot_stats","rowKey":"1","column":"amount","operator":">=","target":100}])";
    struct Case {
        std::string requirement, reward;
        bool resolved;
    } cases[] = {
        {coins(">=", "100"), coins("+=", "60"), true},
        {coins(">=", "100"), coins("+=", "59"), false},
        {coins(">=", "30"), coins("+=", "0"), true},                    // already met
        {coins(">=", "100"), loot, true},                               // another row set
        {coins(">=", "100"), R"([{"type":"row","amount":500}])", true},  // not a cell
        {coins(">=", "100") , "[]", true},                              // not one token
        {R"([{"type":"cell","rowSet":"currencies","rowKey":"1","column":"amount","operator":">=","target":100}])",
         coins("+=", "10"), false},                                     // "1" and 1 are one key
        {R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"gems","operator":">=","target":100}])",
         coins("+=", "10"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make(c.requirement)->wouldBeResolvedBy(*make(c.reward)), c.resolved) << c.requirement << " by " << c.reward;
    // With a second token merged in, the requirement is no longer a single cell, so the answer is
    // yes even though a reward of 1 is far from the missing 60.
    ZorvaneMLPtr two = make(coins(">=", "100"));
    two->merge(make(loot));
    EXPECT_TRUE(two->wouldBeResolvedBy(*make(coins("+=", "1"))));
}
