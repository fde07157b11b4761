// The ad player and its placements on a scriptable service, with the headless clock.

#include "ads/AdTypeVideo.h"
#include "ads/AdsFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// The service's id behind the "Rewarded" rows.
constexpr const char* kRewarded = "rewardedVideo";
}

// Each row differs in one rule: 1 has a start delay of 60, 2 a cool-down of 30, 3 neither, and 4
// is inactive. All share one ready format, so differing answers must come from the placements.
TEST_F(AdsTest, StartDelayCoolDownAndSwitchEachBlockOnlyTheirPlacement) {
    placements({placement(1, "Rewarded", 60), placement(2, "Rewarded", 0, 30), placement(3, "Rewarded"),
                placement(4, "Rewarded", 0, 0, 0)});
    service->setReady(kRewarded, true);
    service->autoResult = AdShowResult::Finished;
    startPlayer();
    seconds(31);  // past the cool-down that counts from the clock's start

    EXPECT_FALSE(AdPlayer::IsAvailable(1)) << "start delay 60 at 31 s";
    EXPECT_TRUE(AdPlayer::IsAvailable(2));
    EXPECT_TRUE(AdPlayer::IsAvailable(3));
    EXPECT_FALSE(AdPlayer::IsAvailable(4)) << "switched off";

    int paid = 0;
    // autoResult makes the fake service answer inside Play, so the count can be checked on the
    // next line.
    AdPlayer::Play(2, [&](bool ok) { paid += ok; });
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(AdPlayer::IsAvailable(2)) << "cooling down";
    EXPECT_TRUE(AdPlayer::IsAvailable(3)) << "the same format's other placement is free";
    // The play was at about 31 s. After 29 s the 30 s cool-down still holds; another 1.1 s makes
    // 30.1 s and frees the placement.
    seconds(29);
    EXPECT_FALSE(AdPlayer::IsAvailable(2));
    seconds(1.1);
    EXPECT_TRUE(AdPlayer::IsAvailable(2)) << "30 s after the request";
    seconds(0.5);
    EXPECT_TRUE(AdPlayer::IsAvailable(1)) << "past 60 s";

    // A blocked placement answers false at once and logs nothing.
    AdPlayer::Play(4, [&](bool ok) { paid += ok ? 1 : 100; });
    // A refusal adds 100, so 1 + 100 shows exactly one callback with false; no callback would
    // leave 1 and two would give 201.
    EXPECT_EQ(paid, 101);
    // Only the play of placement 2 is counted.
    EXPECT_EQ(adClosedEvents(), 1);

    // A cool-down can be imposed from outside, here on a placement whose row has none.
    AdPlayer::CoolDown(3, 10);
    EXPECT_FALSE(AdPlayer::IsAvailable(3));
    seconds(10.1);
    EXPECT_TRUE(AdPlayer::IsAvailable(3));
}

TEST_F(AdsTest, UnknownIdsAreNeitherAvailableNorPlayable) {
    placements({placement(1, "Rewarded")});
    EXPECT_FALSE(AdPlayer::IsAvailable(1)) << "before the player has started";
    startPlayer();
    // result starts as true, so only a callback that really delivers false can clear it.
    bool called = false, result = true;
    AdPlayer::Play(77, [&](bool ok) { called = true; result = ok; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    EXPECT_FALSE(AdPlayer::IsAvailable(77));
    EXPECT_FALSE(AdPlayer::IsPlacementLoaded(77));
}

// Placements 1 and 5 share the rewarded driver, while 2 has an interstitial one whose ad never
// becomes ready.
TEST_F(AdsTest, SharedDriverReportsLoadedOnceForEachOfItsPlacements) {
    placements({placement(1, "Rewarded"), placement(2, "Interstitial"), placement(5, "Rewarded")});
    std::vector<int> loaded;
    AdPlayer::OnPlacementLoaded().add([&](int id) { loaded.push_back(id); });
    service->setReady(kRewarded, true);
    AdPlayer& player = startPlayer();
    EXPECT_EQ(player.driver(AdType::Rewarded), player.placements().at(5)->driver());
    // The rewarded ad was ready before the start, so one frame is enough for its driver to report.
    frames(1);
    EXPECT_EQ(loaded, (std::vector<int>{1, 5}));
    EXPECT_TRUE(AdPlayer::IsPlacementLoaded(1));
    EXPECT_FALSE(AdPlayer::IsPlacementLoaded(2)) << "the interstitial is still loading";
    // Long enough for the interstitial driver's loading to time out, which is reported as loaded
    // too.
    seconds(20);
    EXPECT_EQ(loaded, (std::vector<int>{1, 5, 2})) << "each driver reports exactly once";
}

// "Loaded" means that loading has ended, not that an ad exists: after the time-out the placement
// is loaded but unavailable.
TEST_F(AdsTest, SilentServiceTimesOutAfterEightSecondsAndProbingStops) {
    placements({placement(1, "Rewarded")});
    int reports = 0;
    AdPlayer::OnPlacementLoaded().add([&](int) { ++reports; });
    startPlayer();
    seconds(7.5);
    EXPECT_FALSE(AdPlayer::IsPlacementLoaded(1));
    int probes = service->readyQueries;
    EXPECT_GE(probes, 7) << "asked about once a second";
    // Brings the wait to 8.5 s, just past the eight-second limit.
    seconds(1);
    EXPECT_TRUE(AdPlayer::IsPlacementLoaded(1));
    EXPECT_FALSE(AdPlayer::IsAvailable(1));
    EXPECT_EQ(reports, 1);
    int after = service->readyQueries;
    seconds(10);
    EXPECT_EQ(service->readyQueries, after) << "no probes once loading is over";
    EXPECT_EQ(reports, 1);
    // Not ready until the service says so.
    service->setReady(kRewarded, true, true);
    // The announcement still counts after the time-out and makes the placement available.
    EXPECT_TRUE(AdPlayer::IsAvailable(1));
}

TEST_F(AdsTest, ContentStateEventsDecideWhileLoading) {
    placements({placement(1, "Rewarded")});
    startPlayer();
    auto video = std::dynamic_pointer_cast<AdTypeVideo>(AdPlayer::Singleton().driver(AdType::Rewarded));
    // The cast gives null for another driver class, and the checks below dereference it.
    ASSERT_TRUE(video);
    // Waiting leaves the driver loading, and so does the NoFill that follows, because it names
    // another service id. Only NoFill for its own id ends loading, and a later Ready still lifts
    // it out of not-ready.
    service->changeState(kRewarded, AdPlacementState::Waiting);
    service->changeState("video", AdPlacementState::NoFill);
    EXPECT_TRUE(std::dynamic_pointer_cast<AdTypeVideo::StateLoading>(video->state()));
    service->changeState(kRewarded, AdPlacementState::NoFill);
    EXPECT_TRUE(std::dynamic_pointer_cast<AdTypeVideo::StateNotReady>(video->state()));
    service->changeState(kRewarded, AdPlacementState::Ready);
    EXPECT_TRUE(std::dynamic_pointer_cast<AdTypeVideo::StateReady>(video->state()));
}

TEST_F(AdsTest, OnlyAFinishedVideoPaysAndOneShowsAtATime) {
    placements({placement(1, "Rewarded"), placement(4, "Rewarded")});
    service->setReady(kRewarded, true);
    startPlayer();
    auto video = std::dynamic_pointer_cast<AdTypeVideo>(AdPlayer::Singleton().driver(AdType::Rewarded));

    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    // No autoResult is set here, so the show stays open until answer() is called.
    AdPlayer::Play(1, record);
    AdPlayer::Play(4, record);  // while the first shows
    AdPlayer::Play(1, [&](bool ok) { results.push_back(ok); });  // a double tap
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    // The two refused plays never reached the service.
    EXPECT_EQ(service->waiting(), 1u);
    service->answer(AdShowResult::Finished);
    EXPECT_EQ(results, (std::vector<bool>{false, false, true})) << "the first play keeps its reward";
    EXPECT_TRUE(std::dynamic_pointer_cast<AdTypeVideo::StateReady>(video->state())) << "the next ad is there";

    AdPlayer::Play(1, record);
    // Cleared while the ad shows, so the driver finds nothing ready when the show ends; after the
    // first show the flag was still set.
    service->setReady(kRewarded, false);
    service->answer(AdShowResult::Skipped);
    EXPECT_EQ(results, (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(std::dynamic_pointer_cast<AdTypeVideo::StateNotReady>(video->state()));
    EXPECT_FALSE(service->answer(AdShowResult::Finished)) << "every callback ran exactly once";

    // Four plays give four events: a play refused because another ad is showing is recorded,
    // unlike one of a blocked placement. The assertion also guards back() below against an empty
    // list.
    ASSERT_EQ(adClosedEvents(), 4);
    const Value& last = analytics->entries.back().fields;
    EXPECT_EQ(last["placement"], "1");
    EXPECT_EQ(last["type"], "Rewarded");
    EXPECT_EQ(last["success"], false);
}

// Neither the start delay of 600 nor an unknown id matters here: placement 1 plays at once and 9
// counts as loaded. Nothing is shown and no closing event is recorded.
TEST_F(AdsTest, UnsupportedDeviceGrantsEveryPlayAtOnce) {
    placements({placement(1, "Rewarded", 600), placement(2, "Banner")});
    service->supported = false;
    std::vector<int> loaded;
    AdPlayer::OnPlacementLoaded().add([&](int id) { loaded.push_back(id); });
    startPlayer();
    int calls = 0;
    AdPlayer::Play(1, [&](bool ok) { calls += ok ? 1 : 100; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(AdPlayer::IsAvailable(1));
    EXPECT_TRUE(AdPlayer::IsPlacementLoaded(9));
    EXPECT_EQ(adClosedEvents(), 0);
    EXPECT_TRUE(service->shown.empty());
    // Loaded reports still come late, after about 2 s: none at 1.9 s, both at 2.1 s.
    seconds(1.9);
    EXPECT_TRUE(loaded.empty());
    seconds(0.2);
    EXPECT_EQ(loaded, (std::vector<int>{1, 2}));
}

TEST_F(AdsTest, NoPlacementTableMeansNothingIsAvailable) {
    startPlayer();
    EXPECT_TRUE(AdPlayer::Singleton().placements().empty());
    // Starts as true so that a callback that never runs fails the test.
    bool result = true;
    AdPlayer::Play(1, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    EXPECT_EQ(service->initializedWith, "") << "no table, no service start";
}

TEST_F(AdsTest, UnusableRowsAreSkippedWithOneLineEach) {
    // Must exist before the player starts, since the rows are read then.
    LogCapture log;
    placements({placement(1, "Rewarded"), placement(2, "Popup"), placement(3, "Rewarded", -5),
                placement(4, 1, 0, -1), placement(5, 0), placement(1, "Interstitial"), Value{{"id", 6}}});
    service->setReady("video", true);
    startPlayer();
    const auto& p = AdPlayer::Singleton().placements();
    // Ids 1 and 5 remain. Row 5 shows that a numeric ad_type of 0 is valid, and row 6 takes over
    // id 1 from row 1.
    EXPECT_EQ(p.size(), 2u);
    EXPECT_TRUE(p.count(5));
    ASSERT_TRUE(p.count(1));
    EXPECT_EQ(p.at(1)->driver(), AdPlayer::Singleton().driver(AdType::Interstitial)) << "the later row replaces";
    // The messages name the table key, counted from 1, not the id: row 7 is the one with id 6.
    for (const char* row : {"row 2 has an unknown ad_type", "row 3 has a negative start_delay",
                            "row 4 has a negative cooldown", "row 7 has no ad_type", "same id 1"})
        EXPECT_EQ(log.count(row), 1) << row;
    // Only "video" was made ready, so this holds only if the interstitial row replaced the
    // rewarded one.
    EXPECT_TRUE(AdPlayer::IsAvailable(1));
}
