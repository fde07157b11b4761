// The rating prompt: when closing the shop asks the player, what each answer stores and logs,
// and the store page behind five stars.

#include "flow/GameWiring.h"
#include "screens/AdScreensFixture.h"
#include "core/Config.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/rating/RatingsPanel.h"
#include "screens/shop/UIShop.h"
#include "support/RecordingAnalytics.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Drives the shop and the rating panel inside a test scene and checks what each answer leaves in
// the player's default row, in rating_state and rating_time. Some tests reach the panel by closing
// the shop, through the wiring made in SetUp, while others call RatingsPanel directly. Waiting
// periods are covered by writing an older answer time or by a long spell in the background.
// Recorded analytics, captured log lines and the last opened URL show the effects that leave
// nothing on the screen.
constexpr double kTwoDays = 172800.0;

}  // namespace

// The helpers read and write the save row directly, so a test can start from any earlier answer
// without tapping through the panel first.
class RatingTest : public AdScreensTest {
protected:
    void SetUp() override {
        AdScreensTest::SetUp();
        // Twelve levels, because owning level 12 is what makes a player eligible in these tests.
        addTable("loots", lootTable(12));
        UIShop::Register();
        RatingsPanel::Register();
        wireGame();  // closing the shop asks for a rating through the game's wiring
        // No real browser is started, yet the address is still recorded for
        // Application::lastOpenedURL().
        Application::setOpenURLEnabled(false);
        loadBoard();
        // The cast is unchecked, so the installed service has to be a RecordingAnalytics.
        analytics = static_cast<RecordingAnalytics*>(&AnalyticsService::instance());
    }
    // Opens the shop, lets its opening interstitial finish, and closes it again.
    void openAndCloseShop() {
        // Only the first call makes the shop. Closing hides it, and later calls switch the same
        // object on again.
        if (!shop) shop = UIShop::Make();
        else shop->gameObject().setActive(true);
        frames(2);
        while (ads->waiting()) ads->answer(AdShowResult::Finished);
        shop->tapClose();
        // Gives the closing and a panel that follows from it time to happen before the caller
        // looks for one.
        frames(2);
    }
    // Looks the panel up anew on each call, and gives null when there is none. An answer closes
    // the panel, so a pointer from before a tap must not be used after it.
    RatingsPanel* panel() { return scene().findObjectOfType<RatingsPanel>(); }
    int32_t state() { return me->defaultRow()->get<int32_t>("rating_state"); }
    double answeredAt() { return me->defaultRow()->get<double>("rating_time"); }
    // Stores an answer as if given `secondsAgo` before now; answer(0, 0) puts the player back to
    // unanswered.
    void answer(int32_t s, double secondsAgo) {
        me->defaultRow()->set("rating_state", s);
        me->defaultRow()->set("rating_time", Helpers::UnixSystemTime() - secondsAgo);
    }
    // Counts since the recorder was set up, not since the last call, so repeated steps have to
    // compare with an earlier count.
    int events(const std::string& name) {
        return static_cast<int>(std::count_if(analytics->entries.begin(), analytics->entries.end(),
                                              [&](const auto& e) { return e.name == name; }));
    }
    // Searches from the newest entry back; null when the event was never logged.
    const RecordingAnalytics::Entry* last(const std::string& name) {
        for (auto it = analytics->entries.rbegin(); it != analytics->entries.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    // Raises the button's onClick directly, so neither pointer position nor overlap plays a part.
    // A panel must be open. The assertion leaves only this helper, not the calling test.
    void tap(const std::string& path) {
        Transform* t = panel()->transform().find(path);
        ASSERT_NE(t, nullptr) << path;
        t->gameObject().getComponent<Button>()->onClick.raise();
        frames(1);
    }

    UIShop* shop = nullptr;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(RatingTest, EligibilityByAnswerProgressAndSessionAge) {
    struct Case {
        const char* what;
        bool ownsTwelve;
        int32_t state;
        double answeredAgo;
        float sessionDelay;
        bool asks;
    };
    // One second beyond two days keeps the "later" case clear of the exact limit. The final
    // answers are twenty days old, which shows that no waiting brings the question back.
    const Case cases[] = {
        {"a new player without level 12", false, 0, 0, 0, false},
        {"level 12 owned, never answered", true, 0, 0, 0, true},
        {"rated one to four stars", true, 2, kTwoDays * 10, 0, false},
        {"rated five stars", true, 3, kTwoDays * 10, 0, false},
        {"declined", true, 4, kTwoDays * 10, 0, false},
        {"later, an hour ago", true, 1, 3600, 0, false},
        {"later, two days ago", true, 1, kTwoDays + 1, 0, true},
        {"a state this build does not know", true, 9, 0, 0, true},
        {"the session is younger than the delay", true, 0, 0, 1e6f, false},
    };
    for (const Case& c : cases) {
        // Each round sets ownership, answer and delay again, since all cases share one save and
        // nothing may carry over from the case before.
        me->loot_stats().get(12)->set("total", c.ownsTwelve ? 1 : 0);
        answer(c.state, c.answeredAgo);
        Settings::RatingSessionDelay = c.sessionDelay;
        EXPECT_EQ(RatingsPanel::Eligible(), c.asks) << c.what;
    }
}

TEST_F(RatingTest, PromptCallsBackAtOnceWhenNotAskingAndAfterTheAnswerWhenAsking) {
    int calls = 0;
    // No frame runs before the check, so the callback has to come from inside Prompt itself.
    RatingsPanel::Prompt([&] { ++calls; });
    EXPECT_EQ(calls, 1) << "not eligible: called at once";
    EXPECT_EQ(panel(), nullptr);

    own(12);
    RatingsPanel::Prompt([&] { ++calls; });
    frames(1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(calls, 1) << "waits for the answer";
    tap("Panel/ButtonLater");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(panel(), nullptr) << "the panel closes with the answer";
}

TEST_F(RatingTest, ClosingTheShopAsksOnceLevelTwelveIsOwnedAndAgainTwoDaysAfterLater) {
    openAndCloseShop();
    EXPECT_EQ(panel(), nullptr) << "a new player is not asked";
    EXPECT_EQ(events("RatingPrompted"), 0);

    own(12);
    openAndCloseShop();
    RatingsPanel* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject().name(), "RatingsPanel");
    EXPECT_EQ(p->_title->text, "Enoying Vantrel?");
    EXPECT_NE(p->_appIcon->sprite, nullptr) << "the app's icon";
    ASSERT_EQ(events("RatingPrompted"), 1);
    // Keys with a leading underscore are let through; any other key would be a field sent with the
    // prompt.
    for (const auto& [key, value] : last("RatingPrompted")->fields.items())
        EXPECT_EQ(key.front(), '_') << "no fields of its own, found " << key;

    tap("Panel/ButtonLater");
    EXPECT_EQ(state(), RatingsPanel::Later);
    EXPECT_NEAR(answeredAt(), Helpers::UnixSystemTime(), 1.0);
    EXPECT_EQ(events("RatingLater"), 1);

    seconds(5);
    openAndCloseShop();
    EXPECT_EQ(panel(), nullptr) << "within two days of later";

    // On top of the five seconds above, this makes the answer at least 172805 s old, just past the
    // two days.
    backend().background(kTwoDays);
    frames(3);
    openAndCloseShop();
    EXPECT_NE(panel(), nullptr) << "two days after later";
    // Still two in total, so the refused closings logged no prompt.
    EXPECT_EQ(events("RatingPrompted"), 2);
}

TEST_F(RatingTest, EveryAnswerStoresItsStateLogsItsEventAndEndsTheAsking) {
    struct Case {
        const char* button;
        int32_t state;
        const char* event;
        int rating;  // 0: no "rating" field
    };
    const Case cases[] = {
        {"Panel/Stars/Star1", RatingsPanel::Rated, "RatingMade", 1},
        {"Panel/Stars/Star4", RatingsPanel::Rated, "RatingMade", 4},
        {"Panel/Stars/Star5", RatingsPanel::RatedFive, "RatingMade", 5},
        {"Panel/ButtonNoThanks", RatingsPanel::Declined, "RatingDecline", 0},
    };
    own(12);
    for (const Case& c : cases) {
        answer(0, 0);
        ASSERT_NE(RatingsPanel::Make(), nullptr);
        frames(1);
        // Three cases log RatingMade, so the count grows over the rounds: Star5 starts at 2 and
        // must end at 3.
        int before = events(c.event);
        tap(c.button);
        EXPECT_EQ(state(), c.state) << c.button;
        EXPECT_EQ(events(c.event), before + 1) << c.button;
        if (c.rating) {
            EXPECT_EQ(last(c.event)->fields.value("rating", 0), c.rating) << c.button;
        }
        EXPECT_EQ(panel(), nullptr) << c.button;
        // Level 12 is still owned here, so only the stored answer can hold the panel back.
        openAndCloseShop();
        EXPECT_EQ(panel(), nullptr) << "never asked again after " << c.button;
    }
}

TEST_F(RatingTest, TwoTapsInOneFrameAreOneAnswer) {
    own(12);
    int calls = 0;
    RatingsPanel* p = RatingsPanel::Make([&] { ++calls; });
    ASSERT_NE(p, nullptr);
    frames(1);
    // Called on the panel rather than through tap(), which would run a frame after the first
    // answer and close the panel before the second.
    p->tapRate5();
    p->tapNoThanks();
    frames(1);
    EXPECT_EQ(state(), RatingsPanel::RatedFive);
    EXPECT_EQ(events("RatingDecline"), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(RatingTest, FiveStarsOpenTheStorePageOnlyOverHttps) {
    own(12);
    // Clears the stored answer first, so the RatedFive read after a later call comes from that
    // call.
    auto rateFive = [&] {
        answer(0, 0);
        RatingsPanel::Make();
        frames(1);
        tap("Panel/Stars/Star5");
    };
    Application::overridePlatform(RuntimePlatform::Android);
    rateFive();
    EXPECT_EQ(Application::lastOpenedURL(),
              "https://play.google.com/store/apps/details?id=" + std::string(Config::AppBundleId));

    // Capturing starts after the accepted address, so the count covers only the refused one.
    LogCapture log;
    Helpers::sPlayStoreURL = "http://play.example.com/store/apps/details";
    rateFive();
    EXPECT_EQ(log.count("not https"), 1) << "refused with one line";
    // The https address from the first round must still be the last one; rfind at position 0 tests
    // only the prefix.
    EXPECT_EQ(Application::lastOpenedURL().rfind("https://", 0), 0u) << "nothing else opened";
    EXPECT_EQ(state(), RatingsPanel::RatedFive) << "the rating counts all the same";

    Application::overridePlatform(RuntimePlatform::LinuxPlayer);
    // Drops the refusal's lines, leaving only what the desktop round writes.
    log.clear();
    rateFive();
    EXPECT_EQ(log.count("App Store"), 1) << "the desktop has no store";
}

TEST_F(RatingTest, ADamagedAnswerInTheSaveReadsAsUnansweredWithOneLogLine) {
    own(12);
    // Text in a field read as an integer. With level 12 owned, Eligible() can be true only if the
    // bad value counts as no answer.
    me->defaultRow()->set("rating_state", std::string("five"));
    LogCapture log;
    EXPECT_TRUE(RatingsPanel::Eligible());
    EXPECT_EQ(log.count("rating_state", LogType::Error), 1);
}
