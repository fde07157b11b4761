/*
 * Checks how expression input turns into token objects and back into JSON. Texts, shared documents
 * and game-data values go through ZorvaneML::Make, and the tests look at the leaves that come out:
 * their kind, their data, their parent and the record they act on. Most expressions are bound to
 * the fixture's record, while one test passes none and relies on the player set in Game. Paying
 * and merging serve here to show which row or which JSON value a leaf really refers to.
 */
#include "store/User.h"
#include "zml/ZorvaneMLLeafCell.h"
#include "zml/ZorvaneMLLeafMethod.h"
#include "zml/ZorvaneMLLeafRow.h"
#include "zml/ZorvaneMLLeafRowSet.h"
#include "ZmlFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Writes one letter per token in list order, so that a whole token list can be compared as a
// string. A leaf that matches none of the four casts gives "?", which makes the comparison fail
// visibly.
std::string kinds(const ZorvaneMLPtr& ml) {
    std::string out;
    for (auto& t : *ml->tokens()) {
        if (dynamic_cast<ZorvaneMLLeafCell*>(t.get())) out += "C";
        else if (dynamic_cast<ZorvaneMLLeafRowSet*>(t.get())) out += "S";
        else if (dynamic_cast<ZorvaneMLLeafRow*>(t.get())) out += "R";
        else if (dynamic_cast<ZorvaneMLLeafMethod*>(t.get())) out += "M";
        else out += "?";
    }
    return out;
}

}  // namespace

class ParseTest : public ZmlTest {};

// An element must be an object with a known type to become a leaf. In the mixed list the text
// "cell" is refused although it spells a valid type, null and the object without a type log an
// empty name, and the row after them is still read.
TEST_F(ParseTest, TextBecomesLeavesOfTheFourKindsAndBadElementsAreSkippedWithOneLineEach) {
    struct Case {
        const char* text;
        const char* kinds;
        std::vector<std::string> logged;  // "Invalid Token Type: " lines, in order
    } cases[] = {
        {"", "", {}},
        {"[]", "", {}},
        {"not json", "", {}},
        {R"({"type":"cell"})", "", {}},  // an object, not a list
        {"5", "", {}},
        {R"([{"type":"cell"},{"type":"rowSet"},{"type":"row"},{"type":"method"}])", "CSRM", {}},
        {R"([{"type":"cell"},{"type":"bogus"},{"type":"row"}])", "CR", {"Invalid Token Type: bogus"}},
        {R"([5,"cell",null,{"rowSet":"x"},{"type":"row"}])", "R",
         {"Invalid Token Type: 5", "Invalid Token Type: cell", "Invalid Token Type: ",
          "Invalid Token Type: "}},
        {R"([{"type":["cell"]}])", "", {R"(Invalid Token Type: ["cell"])"}},
    };
    for (const Case& c : cases) {
        // A capture for each case keeps the lines of earlier cases out of the comparison.
        LogCapture log;
        ZorvaneMLPtr ml = make(c.text);
        ASSERT_NE(ml->tokens(), nullptr) << c.text;
        EXPECT_EQ(kinds(ml), c.kinds) << c.text;
        std::vector<std::string> lines;
        for (auto& e : log.entries()) {
            // Finding the prefix at position 0 picks out the token errors, so other messages
            // logged while parsing do not disturb the check.
            if (e.message.rfind("Invalid Token Type: ", 0) == 0) {
                EXPECT_EQ(e.type, LogType::Log);
                lines.push_back(e.message);
            }
        }
        EXPECT_EQ(lines, c.logged) << c.text;
        for (auto& t : *ml->tokens()) EXPECT_EQ(t->parent().get(), ml.get());
        EXPECT_EQ(ml->parent(), nullptr);
    }
}

TEST_F(ParseTest, WithoutARecordObjectTheExpressionReadsThePlayersRecord) {
    User me("player-1");
    // The player has to be set before the expression is used, because a null record makes it look
    // the player up through Game.
    Game::SetMe(&me);
    auto node = std::dynamic_pointer_cast<ZorvaneMLNode>(ZorvaneML::Make(coins(">=", "10"), nullptr));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->who(), &me);
    EXPECT_EQ(leaf(node, 0).who(), &me);
    node->pay();
    EXPECT_DOUBLE_EQ(me.currencies()[Value(1)]->get<double>("amount"), 10.0);
    // Game holds a pointer to the local user, so it is cleared once the checks are done.
    Game::SetMe(nullptr);
}

TEST_F(ParseTest, ParsedListIsSharedNotCopied) {
    auto doc = std::make_shared<Value>(Value::parse(coins(">=", "5")));
    ZorvaneMLPtr ml = ZorvaneML::Make(doc, who.get());
    ASSERT_EQ(ml->tokens()->size(), 1u);
    // Comparing addresses and not values is what shows sharing, since a copy would be equal too.
    EXPECT_EQ(&leaf(ml, 0).data(), &(*doc)[0]);
    EXPECT_EQ(ml->asArray(), *doc);
    EXPECT_EQ(leaf(ml, 0).asArray(), (*doc)[0]);
    ml->merge(make(coins(">=", "10")));
    EXPECT_EQ((*doc)[0]["target"], 15.0) << "merge writes into the shared token map";
}

TEST_F(ParseTest, GameDataCellsBuildFromAListOrFromText) {
    const Value list = Value::parse(coins(">=", "5"));
    ZorvaneMLPtr fromList = ZorvaneML::Make(list, who.get());
    ZorvaneMLPtr fromText = ZorvaneML::Make(Value(coins(">=", "5")), who.get());
    EXPECT_EQ(fromList->asArray(), list);
    EXPECT_EQ(fromText->asArray(), list);
    // Unlike the shared document above, a constant list is not written through: the merge makes 6
    // in the expression and leaves 5 in the list.
    fromList->merge(make(coins(">=", "1")));
    EXPECT_EQ(list[0]["target"], 5) << "the game-data row keeps its value";
    EXPECT_TRUE(ZorvaneML::Make(Value(), who.get())->tokens()->empty());
    EXPECT_TRUE(ZorvaneML::Make(Value(12), who.get())->tokens()->empty());
    // Expression text in game data is outside input: deep nesting reads as an empty expression.
    const std::string deep = R"([{"type":"row","amount":1,"x":)" + std::string(50000, '[') + std::string(50000, ']') + "}]";
    // The brackets balance and the text is well-formed JSON, so it is the depth of 50000 that
    // empties the expression, not a syntax error.
    EXPECT_TRUE(ZorvaneML::Make(Value(deep), who.get())->tokens()->empty());
}

TEST_F(ParseTest, MethodTokensReadTheirNameAndArguments) {
    auto ml = make(R"([{"type":"method","method":"CoinsFor","params":[3,"loots",[1]]},{"type":"method"},)"
                   R"({"type":"method","method":"X","params":7}])");
    ASSERT_EQ(kinds(ml), "MMM");
    auto& named = dynamic_cast<ZorvaneMLLeafMethod&>(leaf(ml, 0));
    EXPECT_EQ(named.method(), "CoinsFor");
    EXPECT_EQ(named.arguments(), (std::vector<Value>{3, "loots", Value::array({1})}));
    auto& bare = dynamic_cast<ZorvaneMLLeafMethod&>(leaf(ml, 1));
    // A missing method name reads as empty text and missing params as an empty list, so a bare
    // token is still a usable leaf.
    EXPECT_EQ(bare.method(), "");
    EXPECT_TRUE(bare.arguments().empty());
    EXPECT_TRUE(dynamic_cast<ZorvaneMLLeafMethod&>(leaf(ml, 2)).arguments().empty());  // not a list
}

TEST_F(ParseTest, NumberAndTextRowKeysAddressTheSameRow) {
    auto a = make(R"([{"type":"cell","rowSet":"loot_stats","rowKey":5,"column":"total","operator":">=","target":1}])");
    auto b = make(R"([{"type":"cell","rowSet":"loot_stats","rowKey":"5","column":"total","operator":">=","target":1}])");
    auto& ca = dynamic_cast<ZorvaneMLLeafCell&>(leaf(a, 0));
    auto& cb = dynamic_cast<ZorvaneMLLeafCell&>(leaf(b, 0));
    EXPECT_EQ(ca.row(), cb.row());
    // Both leaves have looked up their row by now, and a single row exists, so the number 5 and
    // the text "5" did not create one each.
    EXPECT_EQ((*who)["loot_stats"]->count(), 1);
    a->pay();
    // Paying through one expression has to satisfy the other, which holds only if both work on the
    // same cell.
    EXPECT_TRUE(b->canAfford());
}

TEST_F(ParseTest, AsArrayWritesAValidExpressionAgain) {
    const std::string text =
        R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","operator":">=","target":{"type":"time","offset":5}},)"
        R"({"type":"rowSet","rowSet":"loots","test":"count","where":[{"column":"type","operator":"in","value":[1,2]}]},)"
        R"({"type":"row","amount":3}])";
    ZorvaneMLPtr ml = make(text);
    ZorvaneMLPtr again = make(ml->asArray().dump());
    // The comparison is with the source text and not with the first expression, so a nested target
    // or where list lost in the first parse is noticed as well.
    EXPECT_EQ(again->asArray(), Value::parse(text));
    EXPECT_EQ(kinds(again), "CSR");
}
