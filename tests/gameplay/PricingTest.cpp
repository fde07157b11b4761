/*
 * Checks the price of the next piece of loot and the buy button that depends on it. The price
 * follows from the number already bought; the button's state machine compares it with the coins
 * when the balance changes, whereas buyLoot works it out anew for each purchase. The two can
 * therefore differ until the coins change again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "gameplay/BuyButtonMachine.h"
#include "gameplay/GameplayFixture.h"

using namespace vantrel;

namespace {

class PricingTest : public test::GameplayTest {
protected:
    void bought(int level, int n) { me->loot_stats().get(level)->set("bought", n); }
    BuyButtonMachine* makeButton() {
        GameObject* g = scene().createUIObject("coinContainer");
        g->addComponent<Button>();
        return g->addComponent<BuyButtonMachine>();
    }
};

TEST_F(PricingTest, PricesRiseGeometricallyAndRoundHalfToEven) {
    // The base price is multiplied by 1.07 for each piece bought: two give 100 x 1.07 x 1.07 =
    // 114.49, which rounds to 114.
    const float expected[] = {100, 107, 114, 123};  // 114.49 and 122.5043 rounded
    for (int n = 0; n < 4; ++n) {
        bought(1, n);
        EXPECT_FLOAT_EQ(me->nextCost(1), expected[n]) << n << " bought";
    }
    addTable("loots", Value::parse(R"({"1": {"id": 1, "base_price": 12.5, "price_increase": 1},
                                       "2": {"id": 2, "base_price": 13.5, "price_increase": 1}})"));
    // A growth of 1 leaves the base price alone, so only the rounding shows: 12.5 goes down to 12
    // and 13.5 up to 14.
    EXPECT_FLOAT_EQ(me->nextCost(1), 12.0f);
    EXPECT_FLOAT_EQ(me->nextCost(2), 14.0f);
}

TEST_F(PricingTest, ALevelWithoutAPriceCanNeverBeBought) {
    test::LogCapture log;
    // An infinite price is above any finite balance, so even 1e30 coins are refused below.
    EXPECT_TRUE(std::isinf(me->nextCost(99)));
    EXPECT_EQ(log.count("No price for loot type 99", LogType::Error), 1);
    loadBoard();
    setCoins(1e30);
    EXPECT_EQ(loot->buyLoot(99), LootManager::kTooExpensive);
}

TEST_F(PricingTest, TheBuyButtonIsEnabledExactlyWhileTheCoinsCoverTheNextPrice) {
    setCoins(99);
    BuyButtonMachine* machine = makeButton();
    Button* button = machine->getComponent<Button>();
    EXPECT_FALSE(button->interactable);
    setCoins(100);  // exactly the price
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(std::dynamic_pointer_cast<BuyButtonMachine::StateCanAfford>(machine->state()));

    // The same answer keeps the state (and its state object) as it is.
    int changes = 0;
    machine->onStateChanged.add([&](auto*, auto*) { ++changes; });
    setCoins(150);
    EXPECT_EQ(changes, 0);

    // Another column of the coin row is no reason to look again.
    bought(1, 10);
    me->currencies().get(1)->set("note", 1);
    EXPECT_TRUE(button->interactable);
    setCoins(151);
    EXPECT_FALSE(button->interactable);
}

TEST_F(PricingTest, APurchaseIsJudgedAgainstTheNewPriceAtTheNextChangeOfTheBalance) {
    loadBoard();
    setCoins(205);
    BuyButtonMachine* machine = makeButton();
    Button* button = machine->getComponent<Button>();
    ASSERT_EQ(loot->buyLoot(1), LootManager::kBought);
    // 105 left against the old price of 100: still enabled, though the next costs 107.
    EXPECT_TRUE(button->interactable);
    // The price is now 107, so 105 coins are refused whatever the button shows.
    EXPECT_EQ(loot->buyLoot(1), LootManager::kTooExpensive);
    EXPECT_EQ(coins(), 105.0);
    setCoins(105.5);
    EXPECT_FALSE(button->interactable);
}

}  // namespace
