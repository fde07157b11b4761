/*
 * Checks how time away is turned into coins. A table of cases drives the pure arithmetic in
 * Compute, and the later tests run Settle on a player record. They set paid_until, the time up to
 * which income has been paid, call Settle with a rate, then read the popup's amounts, the cell or
 * the balance.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "engine/Engine.h"
#include "IdleFixture.h"

using namespace vantrel;

TEST(AwaySettlementArithmetic, PaysAShareOfTheIncomeForTheCappedTimeAway) {
    Engine::reset();  // the settings' defaults, whatever an earlier test left
    struct Case {
        double away;
        float cps;
        double earnings;
        bool paid;
    };
    const Case cases[] = {
        {7200, 100, 36000, true},                  // two hours at 5 %
        {36000, 100, 28800 * 100 * 0.05, true},    // ten hours pay the eight-hour cap
        {1e12, 100, 28800 * 100 * 0.05, true},     // a clock set far forward: still the cap
        {59, 100, 295, false},                     // a minute or less is no absence
        {61, 100, 305, true},
        {-3600, 100, 0, false},                    // a clock set back owes nothing
        {7200, 0, 0, false},
        {100, 0.1f, 0, false},                     // rounds down to nothing
    };
    for (const Case& c : cases) {
        AwayEarnings e = AwaySettlement::Compute(1000.0, 1000.0 + c.away, c.cps);
        EXPECT_NEAR(e.earnings, c.earnings, 1e-6) << c.away;
        EXPECT_EQ(e.paid, c.paid) << c.away;
    }
}

namespace {

class AwaySettlementTest : public test::IdleFixture {
protected:
    void SetUp() override {
        IdleFixture::SetUp();
        AwaySettlement::sShowAwayPay = [this](double e) { shown.push_back(e); };
    }
    std::vector<double> shown;
};

}  // namespace

TEST_F(AwaySettlementTest, ANewPlayerIsNotPaidAndPaidUntilStaysForTheFirstPayout) {
    AwaySettlement::Settle(100);
    EXPECT_TRUE(shown.empty());
    // Zero stands for never paid; read as a time, it would pay a newcomer the full cap of 144000
    // coins.
    EXPECT_EQ(cell("paid_until"), 0.0);
}

TEST_F(AwaySettlementTest, TwoHoursAwayOpenTheAwayPayOnceAndMovePaidUntilToNow) {
    double now = Helpers::UnixSystemTime();
    setCell("paid_until", now - 7200);
    AwaySettlement::Settle(100);
    ASSERT_EQ(shown.size(), 1u);
    // Settle reads the clock after the test does; at 5 coins a second, 0.2 seconds of delay still
    // fits.
    EXPECT_NEAR(shown[0], 36000, 1);
    EXPECT_NEAR(cell("paid_until"), now, 1);
    // Settling again at once finds nothing owed: no stretch is paid twice.
    AwaySettlement::Settle(100);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(AwaySettlementTest, AClockSetBackPaysNothingAndRestartsFromNow) {
    double now = Helpers::UnixSystemTime();
    setCell("paid_until", now + 86400);
    AwaySettlement::Settle(100);
    EXPECT_TRUE(shown.empty());
    // The mark must come back from the future, or nothing would be owed until the clock caught up
    // a day later.
    EXPECT_NEAR(cell("paid_until"), now, 1);
}

TEST_F(AwaySettlementTest, ShortAbsencesMovePaidUntilWithoutAPopup) {
    double now = Helpers::UnixSystemTime();
    setCell("paid_until", now - 59);
    AwaySettlement::Settle(100);
    EXPECT_TRUE(shown.empty());
    // Moving the mark here keeps several short absences from adding up to one paid stretch.
    EXPECT_NEAR(cell("paid_until"), now, 1);
}

TEST_F(AwaySettlementTest, WithoutThePopupTheCoinsAreCreditedAtOnce) {
    AwaySettlement::sShowAwayPay = nullptr;
    setCell("paid_until", Helpers::UnixSystemTime() - 7200);
    AwaySettlement::Settle(100);
    EXPECT_NEAR(coins(), 36000, 1);
}

TEST_F(AwaySettlementTest, ADamagedPaidUntilRestartsTheCountInsteadOfPaying) {
    me->defaultRow()->set("paid_until", Value("soon"));
    AwaySettlement::Settle(100);
    EXPECT_TRUE(shown.empty());
}
