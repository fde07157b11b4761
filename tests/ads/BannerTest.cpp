// The banner driver's eleven checks.

#include "ads/AdTypeBanner.h"
#include "ads/AdsFixture.h"
#include "engine/base/Time.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// One timing case: the banner becomes ready after readyAfter seconds. shownNear is compared only
// when shown is true, so its 0 in the last case is not an expected time.
struct BannerCase {
    double readyAfter;
    bool shown;
    double shownNear;
};
}  // namespace

class BannerTiming : public AdsTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTiming, ShownAtTheFirstCheckAfterItIsReady) {
    BannerCase c = GetParam();
    placements({placement(3, "Banner")});
    addTable("settings", Value::parse(R"({"1": {"id": 1, "name": "BannerPlacementName", "value": "bottom"}})"));
    startPlayer();
    EXPECT_FALSE(AdPlayer::IsAvailable(3));
    seconds(c.readyAfter);
    service->bannerReady["bottom"] = true;
    // Negative means not shown yet and keeps the loop going, for at most 3600 frames.
    double shownAt = -1;
    for (int i = 0; i < 60 * 60 && shownAt < 0; ++i) {
        frames(1);
        if (!service->shownBanners.empty()) shownAt = Time::time();
    }
    if (c.shown) {
        EXPECT_NEAR(shownAt, c.shownNear, 0.2);
        EXPECT_EQ(service->shownBanners, (std::vector<std::string>{"bottom"}));
    } else {
        EXPECT_LT(shownAt, 0);
        EXPECT_EQ(service->bannerQueries, 11);
    }
    // Starts as true, so the check below passes only if the callback really ran and reported
    // false.
    bool result = true;
    AdPlayer::Play(3, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result) << "a banner cannot be played";
}

// Ready at 20 is seen near 21 and ready at 2 near 3; ready at 60 comes after the last check.
INSTANTIATE_TEST_SUITE_P(Checks, BannerTiming,
                         ::testing::Values(BannerCase{20, true, 21}, BannerCase{2, true, 3}, BannerCase{60, false, 0}));
