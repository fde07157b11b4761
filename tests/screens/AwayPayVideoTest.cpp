// The away-pay popup's video through the ad player: placement 1, one answer per play.

#include "AdScreensFixture.h"
#include "screens/away/UIAwayPay.h"
#include "flow/GameWiring.h"

using namespace vantrel;
using namespace vantrel::test;

// Drives the popup's static video hooks against an ad player rebuilt with placement 1 as a
// rewarded video. SetUp wires the game and subscribes to the popup's load report before it creates
// the new player, and the test then plays through the hooks and answers each show on the fake
// service.
class AwayPayVideoTest : public AdScreensTest {
protected:
    void SetUp() override {
        AdScreensTest::SetUp();
        addTable("ad_placements", Value::parse(R"({"1": {"id": 1, "ad_type": "Rewarded", "start_delay": 0,
                                                          "cooldown": 0, "active": 1}})"));
        // The base fixture has already started an ad player on its own placements, so that one
        // must be gone, statics included, before a player can start on this table.
        scene().destroy(&AdPlayer::Singleton().gameObject());
        frames(1);
        AdPlayer::ResetStatics();
        wireGame();
        loaded.clear();
        UIAwayPay::OnPlacementLoaded().add([this](int id) { loaded.push_back(id); });
        AdPlayer::Singleton();
        frames(3);
    }
    std::vector<int> loaded;
};

TEST_F(AwayPayVideoTest, PlacementOneLoadsPlaysAndAnswersOnce) {
    EXPECT_EQ(loaded, std::vector<int>{1}) << "the ad player's report reaches the popup";
    EXPECT_TRUE(UIAwayPay::sVideoLoaded());
    EXPECT_TRUE(UIAwayPay::sVideoAvailable());
    std::vector<bool> answers;
    UIAwayPay::sPlayVideo([&](bool watched) { answers.push_back(watched); });
    UIAwayPay::sPlayVideo([&](bool watched) { answers.push_back(watched); });  // a double tap
    // The refusal comes back at once, while the first play is still waiting for its answer, so
    // false is recorded before true.
    EXPECT_EQ(ads->waiting(), 1u);
    EXPECT_TRUE(ads->answer(AdShowResult::Finished));
    EXPECT_EQ(answers, (std::vector<bool>{false, true})) << "the second play is refused, the first pays";
    UIAwayPay::sPlayVideo([&](bool watched) { answers.push_back(watched); });
    ads->answer(AdShowResult::Skipped);
    EXPECT_EQ(answers.back(), false);
}
