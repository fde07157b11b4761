// The desktop's house ads: fills, the full-screen countdown overlay, the pause of the game
// under it, and its two ways out.

#include <algorithm>
#include <vector>

#include "ads/AdsFixture.h"
#include "ads/HouseAdOverlay.h"
#include "ads/HouseAdService.h"
#include "ads/HousePromos.h"
#include "engine/base/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/video/VideoPlayer.h"
#include "gamedata/TypeTable.h"
#include "support/TinyVideo.h"

using namespace vantrel;
using namespace vantrel::test;

// Builds on AdsTest but replaces its fake ad service with a real HouseAdService, so these tests
// work through `ads` and not through the inherited `service`.
class HouseAdsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        auto house = std::make_unique<HouseAdService>();
        ads = house.get();
        AdService::set(std::move(house));
        // Row 1 is this game's own entry, which is not promoted; row 2 is the one that can fill a
        // placement.
        promos(R"({"1": {"id": 1, "product": "vantrel", "weight": 1, "game_name": "Vantrel"},
                   "2": {"id": 2, "product": "pebbleharbor", "weight": 2, "game_name": "Pebble Harbor",
                         "ios_link": "https://apps.apple.com/app/pebbleharbor"}})");
    }
    void promos(const char* rows) { addTable("cross_promos", Value::parse(rows)); }
    // Clicks the centre of a named object of the overlay as a mouse would.
    void click(const std::string& name) {
        GameObject* go = scene().find(name);
        // ASSERT_TRUE returns from this helper only; the calling test carries on and fails at its
        // own next check.
        ASSERT_TRUE(go && go->activeInHierarchy()) << name;
        // The layout has to be brought up to date first, or the corners could be those of an
        // earlier state.
        Canvas::forceUpdateCanvases();
        glm::vec3 corners[4];
        RectLayout::worldCorners(*go->rectTransform(), corners);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
        glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        backend().mouseMove(centre);
        backend().mouseDown(0);
        // A frame between press and release lets the input be handled as two separate steps.
        frames(1);
        backend().mouseUp(0);
        frames(1);
    }
    // An object that does not exist counts as not shown, just like an inactive one.
    bool shown(const std::string& path) {
        GameObject* go = scene().find(path);
        return go && go->activeInHierarchy();
    }
    HouseAdService* ads = nullptr;
};

TEST_F(HouseAdsTest, FillsAfterADelayAndOnlyWithAnotherGamesPromotion) {
    std::vector<std::string> readyEvents;
    ads->onContentReady.add([&](const std::string& id) { readyEvents.push_back(id); });
    EXPECT_FALSE(ads->isReady("rewardedVideo"));
    // The two waits bracket the delay: 0.1 seconds before it nothing is ready, 0.1 seconds after
    // it the placement is.
    seconds(HouseAdService::kFillDelay - 0.1);
    EXPECT_FALSE(ads->isReady("rewardedVideo"));
    seconds(0.2);
    EXPECT_TRUE(ads->isReady("rewardedVideo"));
    EXPECT_EQ(readyEvents, (std::vector<std::string>{"rewardedVideo"}));

    // Only this game's own row: nothing to promote.
    promos(R"({"1": {"id": 1, "product": "vantrel", "weight": 1, "game_name": "Vantrel"}})");
    std::vector<AdPlacementState> states;
    ads->onContentStateChanged.add([&](const std::string&, AdPlacementState s) { states.push_back(s); });
    // Called for its effect, not its result: the wait that follows must end in a single NoFill
    // state.
    ads->isReady("video");
    seconds(2);
    EXPECT_FALSE(ads->isReady("video"));
    EXPECT_EQ(states, (std::vector<AdPlacementState>{AdPlacementState::NoFill}));
}

TEST_F(HouseAdsTest, OverlayStopsTheGameAndSkipPaysNothing) {
    placements({placement(1, "Rewarded")});
    startPlayer();
    seconds(2);
    ASSERT_TRUE(AdPlayer::IsAvailable(1));
    std::vector<bool> results;
    AdPlayer::Play(1, [&](bool ok) { results.push_back(ok); });
    AdPlayer::Play(1, [&](bool ok) { results.push_back(ok); });  // a second tap while it shows
    // This false belongs to the second call, which is refused at once. The first call stays
    // unanswered while the overlay is up.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    ASSERT_TRUE(ads->overlay());
    EXPECT_EQ(scene().find("HouseAd"), &ads->overlay()->gameObject());

    double gameTime = Time::time();
    seconds(2);
    EXPECT_EQ(Time::time(), gameTime) << "game time stands still under the ad";
    EXPECT_TRUE(EventSystem::isPointerOverUI()) << "the overlay takes every touch";
    // The countdown has lost two seconds although game time did not move, so it cannot be running
    // on game time.
    EXPECT_NEAR(ads->overlay()->remaining(), HouseAdService::kRewardedSeconds - 2, 0.05);

    click("Skip");
    // The second false is the answer to the first call, given when the ad is skipped.
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_FALSE(ads->overlay());
    seconds(1);
    // Asks for 0.9 rather than a full second to leave room for the frames around the click.
    EXPECT_GT(Time::time(), gameTime + 0.9) << "the game runs again";
}

TEST_F(HouseAdsTest, WatchedToTheEndTheCloseButtonPays) {
    placements({placement(1, "Rewarded")});
    startPlayer();
    seconds(2);
    std::vector<bool> results;
    AdPlayer::Play(1, [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(ads->overlay());
    EXPECT_FALSE(shown("HouseAd/Close")) << "no close before the countdown ends";
    EXPECT_TRUE(shown("HouseAd/Skip"));
    seconds(HouseAdService::kRewardedSeconds + 0.1);
    EXPECT_FALSE(shown("HouseAd/Skip"));
    click("Close");
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_FALSE(AdPlayer::IsAvailable(1)) << "the shown promotion is used up";
    seconds(HouseAdService::kFillDelay + 0.1);
    EXPECT_TRUE(AdPlayer::IsAvailable(1)) << "and the next one fills";
    // Closing must also restore the time scale, or the game would stay frozen after the reward.
    EXPECT_EQ(Time::timeScale(), 1.0);
}

TEST_F(HouseAdsTest, TheOverlayPlaysThePromotionsVideoWhileTheGameStandsStill) {
    VideoPlayer::SetServerBase("http://127.0.0.1:9");  // nothing there: only the cache answers
    // Both clips are planted in the cache: one can be decoded, the other is plain text and drives
    // the failure path.
    test::plantVideo("/video/pebbleharbor.webm", test::tinyVideo());
    test::plantVideo("/video/broken.webm", "not a video");
    struct Case {
        const char* url;
        bool plays;
    };
    for (Case c : {Case{"/video/pebbleharbor.webm", true}, Case{"/video/broken.webm", false}}) {
        // The table holds a single promotion with this case's address, so the pick cannot fall on
        // another one.
        promos((std::string(R"({"2": {"id": 2, "product": "pebbleharbor", "weight": 1, "game_name": "Pebble Harbor",
                                      "video_url": ")") + c.url + R"("}})").c_str());
        placements({placement(1, "Rewarded")});
        startPlayer();
        seconds(2);
        AdPlayer::Play(1, [](bool) {});
        ASSERT_TRUE(ads->overlay()) << c.url;
        VideoPlayer* video = ads->overlay()->video();
        ASSERT_TRUE(video) << c.url;
        EXPECT_EQ(video->url(), c.url);
        Image* poster = video->targetImage();
        EXPECT_EQ(poster->sprite, video->stillPicture()) << "the poster until the first frame";
        double gameTime = Time::time();
        if (c.plays) {
            // More than four frames show that the clip keeps running, not merely that its first
            // picture arrived.
            EXPECT_TRUE(frameUntil([&] { return video->framesShown() > 4; })) << c.url;
            EXPECT_EQ(poster->sprite, video->currentFrame());
        } else {
            EXPECT_TRUE(frameUntil([&] { return video->failed(); })) << c.url;
            // A clip that fails leaves the still picture in place, and the overlay can be skipped
            // as usual.
            EXPECT_EQ(poster->sprite, video->stillPicture());
        }
        // Frames went by in either branch, yet game time must not have moved.
        EXPECT_EQ(Time::time(), gameTime);
        click("Skip");
        EXPECT_FALSE(ads->overlay());
        // Drops the player's class-wide state so that startPlayer() begins anew in the next round.
        AdPlayer::ResetStatics();
    }
}

TEST_F(HouseAdsTest, BannerIsAStripAlongTheBottom) {
    placements({placement(3, "Banner")});
    startPlayer();
    // Long enough for the fill and for a banner check after it.
    seconds(4);
    GameObject* strip = scene().find("HouseAdBanner/Strip");
    ASSERT_TRUE(strip);
    Canvas::forceUpdateCanvases();
    glm::vec3 corners[4];
    RectLayout::worldCorners(*strip->rectTransform(), corners);
    // Corner 0 is the lower left and corner 2 the upper right: the strip starts at 0, spans 540
    // and must stay below 960 * 0.08 = 76.8.
    EXPECT_NEAR(corners[0].y, 0, 1);
    EXPECT_NEAR(corners[2].x - corners[0].x, 540, 1);
    EXPECT_LT(corners[2].y, 960 * 0.08f);
}

TEST_F(HouseAdsTest, PromotionWeightsNearTheIntLimitStillShareThePick) {
    // Two weights at the 32-bit limit and a small one: their sum needs 64 bits, and a pick
    // beyond 32 bits is made of two 30-bit draws (high, then low).
    promos(R"({"2": {"id": 2, "product": "pebbleharbor", "weight": 2147483647, "game_name": "Pebble Harbor"},
               "3": {"id": 3, "product": "emberforge", "weight": 2147483647, "game_name": "Ember Forge"},
               "4": {"id": 4, "product": "tidewatch", "weight": 5, "game_name": "Tidewatch"}})");
    struct Case {
        std::vector<int> draws;
        const char* previous;
        const char* product;
    };
    // The pick is draws[0] * 2^30 + draws[1], and `previous` is left out of the pool. Without
    // pebbleharbor, {1, 5} gives 1073741829, which is inside emberforge's 2147483647. Without
    // emberforge, {2, 1} gives 2147483649, which is past pebbleharbor's weight and so lands on
    // tidewatch.
    const Case cases[] = {
        {{0, 0}, "", "pebbleharbor"},
        {{2, 0}, "", "emberforge"},      // 2^31: past the first weight
        {{4, 0}, "", "tidewatch"},       // 2^32: past both
        {{1, 5}, "pebbleharbor", "emberforge"},
        {{2, 1}, "emberforge", "tidewatch"},  // 2^31 + 1 of 2^31 + 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        size_t next = 0;
        // Replaces the random source with the scripted draws. The upper bound is exclusive, hence
        // hi - 1, and calls beyond the script get the lowest value.
        TypeTable::SetRandomRange([&](int lo, int hi) {
            int v = next < c.draws.size() ? c.draws[next++] : lo;
            return std::clamp(v, lo, hi - 1);
        });
        auto pick = HousePromos::Pick(c.previous);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->product, c.product);
        // Both scripted draws must have been used, which shows that the pick was made in two
        // parts.
        EXPECT_EQ(next, c.draws.size());
    }
    // The hook is class-wide and refers to locals of the loop, so it must not stay set once they
    // are gone.
    TypeTable::SetRandomRange(nullptr);
}
