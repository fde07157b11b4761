#include "ZmlFixture.h"

using namespace vantrel;
using namespace vantrel::test;

class MergeTest : public ZmlTest {};

TEST_F(MergeTest, SimilarCellsSumTheirTargetsOthersAreAppended) {
    const std::string loot5 =
        R"([{"type":"cell","rowSet":"loot_stats","rowKey":"5","column":"total","operator":">=","target":2}])";
    // In the token by token case the target 5 takes up 1 and then 4 to become 10, while the loot
    // cell between them is appended, hence {10, 2}.
    struct Case {
        const char* name;
        std::string into, with;
        std::vector<Value> targets;  // "target" of each token afterwards (null: none)
    } cases[] = {
        {"same cell", coins(">=", "5"), coins(">=", "10"), {15.0}},
        {"rowKey 1 and \"1\" are one row", coins(">=", "5"),
         R"([{"type":"cell","rowSet":"currencies","rowKey":"1","column":"amount","operator":">=","target":"2.5"}])",
         {7.5}},
        {"other operator", coins(">=", "5"), coins("+=", "10"), {5, 10}},
        {"other row", coins(">=", "5"), loot5, {5, 2}},
        {"row token", coins(">=", "5"), R"([{"type":"row","amount":2}])", {5, Value()}},
        {"two rows into one", coins(">=", "5"), R"([{"type":"row"},{"type":"row"}])", {5, Value(), Value()}},
        {"node into node, token by token", coins(">=", "5") ,
         R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","operator":">=","target":1},)"
         R"({"type":"cell","rowSet":"loot_stats","rowKey":"5","column":"total","operator":">=","target":2},)"
         R"({"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","operator":">=","target":4}])",
         {10.0, 2}},
        {"row-set tokens never fold", R"([{"type":"rowSet","rowSet":"loots","test":"count","target":1}])",
         R"([{"type":"rowSet","rowSet":"loots","test":"count","target":1}])", {1, 1}},
    };
    for (const Case& c : cases) {
        ZorvaneMLPtr into = make(c.into);
        into->merge(make(c.with));
        // The sizes must agree before the loop, since leaf() reads by index and throws past the
        // end of a shorter list.
        ASSERT_EQ(into->tokens()->size(), c.targets.size()) << c.name;
        for (size_t i = 0; i < c.targets.size(); ++i) {
            const Value& data = leaf(into, i).data();
            // A token without a target is compared as a null Value, which is what the Value()
            // entries of the table hold.
            EXPECT_EQ(data.contains("target") ? data["target"] : Value(), c.targets[i]) << c.name << " token " << i;
        }
        // The merged form is again a valid expression text.
        EXPECT_EQ(make(into->asArray().dump())->asArray(), into->asArray()) << c.name;
    }
}

TEST_F(MergeTest, MergingALeafKeepsItsParentAndMergedRewardsPayTheSum) {
    ZorvaneMLPtr reward = make(coins(">=", "10"));
    ZorvaneMLPtr other = make(R"([{"type":"row","amount":3}])");
    ZorvaneMLPtr appended = other->tokens()->front();
    reward->merge(appended);
    EXPECT_EQ(appended->parent().get(), other.get());
    reward->merge(make(coins("+", "5")));
    reward->merge(make(coins(">", "1")));  // ">" differs from ">=": a token of its own
    reward->merge(make(coins("+", "2")));  // folds into the "+" token
    ASSERT_EQ(reward->tokens()->size(), 4u);
    reward->pay();
    // From an empty balance ">=" pays 10, the folded "+" token 5 + 2 = 7 and ">" pays 1, so 18 in
    // all; the row token leaves the coins alone.
    EXPECT_DOUBLE_EQ(cell("currencies", 1, "amount"), 10 + 7 + 1);
}

// A long expression merged into one with part of its rows: every cell folds into the first
// token of its row, operator and column, in order, the rest is appended in order, and merging
// the result into itself doubles every folded target.
TEST_F(MergeTest, LongExpressionsFoldCellByCellInTokenOrder) {
    auto cellText = [](int key, const char* op, int target) {
        return R"({"type":"cell","rowSet":"loot_stats","rowKey":")" + std::to_string(key) +
               R"(","column":"total","operator":")" + op + R"(","target":)" + std::to_string(target) + "}";
    };
    const int n = 400;
    std::string into = "[", with = "[";
    for (int k = 0; k < n; k += 2) into += (k ? "," : "") + cellText(k, ">=", 1);
    for (int k = 0; k < n; ++k) {
        with += (k ? "," : "") + cellText(k, ">=", 10);
        with += "," + cellText(k, "+", 100) + R"(,{"type":"row"})";
    }
    into += "]";
    with += "]";
    ZorvaneMLPtr a = make(into);
    a->merge(make(with));
    // The n/2 cells of `into` (1 + 10 each), then in order: the odd ">=" cells, every "+"
    // cell and every row token.
    const auto& tokens = *a->tokens();
    ASSERT_EQ(tokens.size(), static_cast<size_t>(n / 2 + n / 2 + n + n));
    for (int i = 0; i < n / 2; ++i) EXPECT_EQ(leaf(a, i).data()["target"], 11.0) << i;
    size_t at = n / 2;
    for (int k = 0; k < n; ++k) {
        if (k % 2) {
            EXPECT_EQ(leaf(a, at).data()["rowKey"], std::to_string(k));
            EXPECT_EQ(leaf(a, at++).data()["operator"], ">=");
        }
        EXPECT_EQ(leaf(a, at).data()["rowKey"], std::to_string(k));
        EXPECT_EQ(leaf(a, at++).data()["operator"], "+");
        EXPECT_EQ(leaf(a, at++).data()["type"], "row");
    }
    const size_t before = tokens.size();
    a->merge(a);
    EXPECT_EQ(a->tokens()->size(), before + static_cast<size_t>(n)) << "row tokens never fold";
    EXPECT_EQ(leaf(a, 0).data()["target"], 22.0);
    EXPECT_EQ(leaf(a, n / 2).data()["target"], 200.0);
}
