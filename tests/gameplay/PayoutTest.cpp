/*
 * Runs the payout manager on a loaded board, advances the engine's clock, and checks what is paid,
 * when, and what the labels and income figure show. Each test starts with platform 1 paying and 2
 * to 4 ordinary, puts loot on them and lets seconds pass. Payments are read from the balance and
 * from a list of hits the fixture fills through onHit.
 */
#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "engine/base/Time.h"
#include "engine/text/TextMesh.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/Mediator.h"
#include "ui/TextTween.h"

using namespace vantrel;

namespace {

class PayoutTest : public test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        loadBoard();
        // loadBoard must come first, since it creates the payout manager this subscribes to.
        payout->onHit.add([this](Loot& l, double paid) { hits.push_back({Time::time(), l.id(), paid}); });
    }
    struct Hit {
        double at;
        int32_t loot;
        double paid;
    };
    std::vector<Hit> hits;
};

TEST_F(PayoutTest, APayingPlatformPaysItsLootEveryIntervalAndTwiceAsOftenWithTheDoubler) {
    put(1, 1);  // cps 3 on the grass platform
    put(1, 2);  // an ordinary platform pays nothing
    setCoins(0);
    seconds(5.05);
    // One interval of 5 seconds at 3 coins a second; the extra 0.05 keeps the check off the exact
    // moment of payment.
    EXPECT_EQ(coins(), 15.0);
    seconds(5.0);
    EXPECT_EQ(coins(), 30.0);
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_NEAR(me->get<double>("paid_until"), Helpers::UnixSystemTime(), 6.0);

    me->defaultRow()->set("double_until", Helpers::UnixSystemTime() + 600);
    hits.clear();
    seconds(5.0);
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(PayoutTest, TheIncomeFigureShowsWhatTheBoardEarnsNowWithAndWithoutTheDoubler) {
    // Nothing but the object's name ties this figure to the payout manager.
    auto* figure = scene().createObject("cpsText")->addComponent<TextTween>();
    put(1, 1);  // cps 3 on the grass platform
    seconds(0.5);  // the figure counts to its value
    EXPECT_FLOAT_EQ(payout->cps(), 3.0f);
    EXPECT_FLOAT_EQ(figure->value(), 3.0f);

    me->defaultRow()->set("double_until", Helpers::UnixSystemTime() + 600);
    seconds(0.5);  // the figure counts to its value
    EXPECT_FLOAT_EQ(figure->value(), 6.0f);
    EXPECT_FLOAT_EQ(payout->cps(), 3.0f);  // the plain rate, which away pay settles with

    me->defaultRow()->set("double_until", Helpers::UnixSystemTime() - 1);
    seconds(0.5);  // the figure counts to its value
    EXPECT_FLOAT_EQ(figure->value(), 3.0f);
}

TEST_F(PayoutTest, HitsPayWholeCoinsRoundedDownAndTheLabelShowsThem) {
    addTable("loots", Value::parse(R"({"1": {"id": 1, "model": "loot/1", "cps": 0.5, "base_price": 1,
                                             "price_increase": 1, "platforms_given": 0, "grass_given": 0}})"));
    Loot* half = put(1, 1);
    setCoins(0);
    // The second argument is seconds of income: 0.5 x 1 rounds down to 0, and 0.5 x 5 = 2.5 below
    // pays 2.
    EXPECT_EQ(payout->hitMe(*half, 1.0f), 0.0);
    EXPECT_EQ(coins(), 0.0);
    frames(1);
    GameObject* label = scene().find("risingText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<TextMesh>()->text, "0");
    EXPECT_EQ(payout->hitMe(*half, 5.0f), 2.0);
}

TEST_F(PayoutTest, AFrameLongerThanTheIntervalGivesOnePayoutAndCarriesTheOvershoot) {
    // The engine caps a frame at a third of a second, so the interval is made shorter than that.
    put(1, 1);
    Settings::PlatformPayoutInterval = 0.25f;
    GameplayHooks::onFellAsleep.raise();
    GameplayHooks::onAwaken.raise();  // a fresh countdown at the new interval
    setCoins(0);
    backend().setFrameTime(1.0 / 3.0);
    frames(1);
    auto active = std::dynamic_pointer_cast<PayoutManager::StateActive>(payout->state());
    ASSERT_TRUE(active);
    // The countdown goes from 0.25 to about -0.083, and adding one interval leaves 0.167, so the
    // overshoot shortens the next wait.
    EXPECT_NEAR(active->nextPayout(), 0.25f - 1.0f / 3.0f + 0.25f, 1e-4f);
    backend().setFrameTime(1.0 / 60.0);
    // Two short frames take about 0.033 seconds, too little to reach a second payout.
    frames(2);
    EXPECT_EQ(coins(), 0.0);  // floor(3 x 0.25)
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(PayoutTest, PlatformsArePaidInARippleAQuarterSecondApart) {
    // Three paying platforms at list places 0, 1, 2.
    me->platforms().get(2)->set("type", 2);
    me->platforms().get(3)->set("type", 2);
    Loot* a = put(1, 1);
    Loot* b = put(1, 2);
    Loot* c = put(1, 3);
    seconds(5.0);
    // The first hit is the reference for the other two; the guard avoids reading an empty list
    // before the size is asserted.
    double due = hits.empty() ? 0 : hits[0].at;
    seconds(1.0);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].loot, a->id());
    EXPECT_EQ(hits[1].loot, b->id());
    EXPECT_EQ(hits[2].loot, c->id());
    EXPECT_NEAR(hits[1].at - due, 0.25, 0.02);
    EXPECT_NEAR(hits[2].at - due, 0.5, 0.02);
}

TEST_F(PayoutTest, TheIncomeFigureFollowsEveryPlacement) {
    EXPECT_EQ(payout->cps(), 0.0f);
    put(2, 1);
    EXPECT_FLOAT_EQ(payout->cps(), 6.0f);
    put(4, 2);  // ordinary: weighs 0
    EXPECT_FLOAT_EQ(payout->cps(), 6.0f);
    Loot* crate = loot->createLoot(1, platform(3), true, std::nullopt, true);
    Mediator::RemoveFromPlatform(*on(1));
    EXPECT_FLOAT_EQ(payout->cps(), 0.0f);
    // The crate earned nothing while its platform was ordinary; changing the type alone brings its
    // 3 into the rate.
    me->platforms().get(3)->set("type", 2);
    EXPECT_FLOAT_EQ(payout->cps(), 3.0f);  // a crate counts like open loot
    (void)crate;
}

TEST_F(PayoutTest, LabelsArePooledSoSteadyPayoutMakesNoNewObjects) {
    put(1, 1);
    seconds(12.0);
    int made = payout->labelsMade();
    EXPECT_GE(made, 1);
    seconds(60.0);
    EXPECT_EQ(payout->labelsMade(), made);
}

TEST_F(PayoutTest, ALargeBalanceStillCountsEverySmallPayout) {
    put(1, 1);
    setCoins(1e12);
    seconds(5.05);
    // A float near 1e12 moves in steps of 65536 and would lose these 15 coins; a double holds the
    // sum exactly.
    EXPECT_EQ(coins(), 1e12 + 15.0);
}

TEST_F(PayoutTest, AsleepThereIsNoIntervalPayoutAndTheAwakeningSettlesTheAwayTime) {
    put(1, 1);
    std::vector<float> settled;
    GameplayHooks::settleAway = [&](float cps) { settled.push_back(cps); };
    setCoins(0);
    GameplayHooks::onFellAsleep.raise();
    // Long enough for four payouts if the countdown still ran.
    seconds(20.0);
    EXPECT_EQ(coins(), 0.0);
    GameplayHooks::onAwaken.raise();
    EXPECT_EQ(settled, std::vector<float>{3.0f});
    seconds(5.05);
    EXPECT_EQ(coins(), 15.0);
}

}  // namespace

namespace {

TEST_F(PayoutTest, OverlappingRipplesOfAFullBoardReuseTheirLabels) {
    Settings::PlatformPayoutInterval = 1.0f;
    for (int i = 0; i < 26; ++i) platforms->givePlatform(2);
    for (Platform* p : platforms->platforms()) p->row()->set("type", 2);
    for (Platform* p : platforms->platforms()) loot->createLoot(1, p, true);
    // Thirty platforms a quarter second apart make a ripple of 7.25 seconds, so with a payout each
    // second about eight overlap. The later 40 seconds bring some 1200 hits, which the existing
    // labels must serve.
    seconds(20.0);
    int made = payout->labelsMade();
    seconds(40.0);
    EXPECT_LE(payout->labelsMade(), made + 2);
    EXPECT_LE(made, 60);
}

}  // namespace
