// The cross-promotion panel: which promotion it picks, how long it shows it, its cycle, the
// tap to the store page and what it does with the video player's answers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ads/HousePromos.h"
#include "app/MainScene.h"
#include "art/Art.h"
#include "engine/base/Time.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"
#include "online/BigData.h"
#include "screens/main/UIMain.h"
#include "screens/promo/CrossPromoPick.h"
#include "screens/promo/UICrossPromo.h"
#include "support/RecordingAnalytics.h"
#include "support/TestSupport.h"
#include "support/TinyVideo.h"

using namespace vantrel;

namespace {

// Rows of `cross_promos`; product "vantrel" is the running game of this build.
Value promoRow(int id, const std::string& product, int weight, float playTime = 30) {
    // The product name runs through the title, the video path, the creative id and both links, so
    // a test can work out the expected text from it alone: "pebbleharbor" gives "pebbleharbor-v1".
    return {{"id", id},
            {"product", product},
            {"weight", weight},
            {"game_name", "Game " + product},
            {"video_url", "/video/" + product + ".webm"},
            {"play_time", playTime},
            {"creative_id", product + "-v1"},
            {"android_link", "https://play.google.com/store/apps/details?id=studio.vantrelgames." + product},
            {"ios_link", "https://apps.apple.com/app/" + product}};
}

Value table(std::initializer_list<Value> rows) {
    // Rows are keyed by their id as text, as in the game data; two rows with the same id would
    // leave only the later one.
    Value t = Value::object();
    for (const Value& r : rows) t[std::to_string(r["id"].get<int>())] = r;
    return t;
}

// Runs a real panel on the main scene's canvas, with a recorder for analytics and planted clips in
// place of downloads. A test registers its rows with promos() before makePanel(), because the
// panel picks its promotion while it is being made. Game time moves only by frames() and
// seconds(), but decoding runs on a worker in real time, so tests wait with untilPlaying() and
// measure durations from the recorded state changes.
class CrossPromoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerArt();
        buildMainScenePresentation(scene());
        auto recorder = std::make_unique<RecordingAnalytics>();
        // The service takes ownership of the recorder; this plain pointer is for reading it and is
        // good only until TearDown replaces the service.
        analytics = recorder.get();
        AnalyticsService::set(std::move(recorder));
        // No browser opens during the tests, yet lastOpenedURL() still reports what a tap asked
        // for.
        Application::setOpenURLEnabled(false);
        UICrossPromo::Register();
        // Nothing listens there: a video the cache does not hold fails to download.
        VideoPlayer::SetServerBase("http://127.0.0.1:9");
        for (const char* product : {"pebbleharbor", "mossandmortar", "skywardbakery"})
            test::plantVideo(std::string("/video/") + product + ".webm", test::tinyVideo());
    }
    void TearDown() override {
        // The engine goes first, so whatever is torn down with the scene still finds an analytics
        // service installed.
        Engine::reset();
        AnalyticsService::set(nullptr);
        EngineTest::TearDown();
    }
    static void promos(const Value& rows) {
        // Registering under the same name again replaces the rows, which is how a test changes its
        // promotions halfway.
        TypeSelect::Singleton().registerTable("cross_promos", TypeTable::Create("cross_promos", rows));
    }
    // Every weighted draw answers `r` (in [1, total]).
    static void drawAlways(int r) {
        // The bounds are ignored, so the caller must keep r within the total weight of the rows
        // that take part.
        TypeTable::SetRandomRange([r](int, int) { return r; });
    }
    UICrossPromo* makePanel() {
        panel = UICrossPromo::Make(&scene().find("Canvas")->transform());
        // The listener joins after Make, when the panel is already loading, so that first loading
        // state is not recorded and the list normally starts with a change to playing. Clearing
        // the list drops the changes of an earlier panel.
        changes.clear();
        panel->onStateChanged.add([this](MonoStateMachine::MonoStateBase* now, MonoStateMachine::MonoStateBase*) {
            // Where the video sits is sampled at the moment of the change; a later look could
            // already find it moved by the next state.
            bool parked = videoParent() == &panel->_hiddenContainer->transform();
            changes.push_back({dynamic_cast<UICrossPromo::StateLoading*>(now) != nullptr, Time::time(), parked});
        });
        return panel;
    }
    // The panel's state changes by the game clock (the decoder's worker runs on real time, so
    // the state at a given moment may already be the next one).
    struct Change {
        bool loading;
        double at;
        bool parked;
    };
    // Game seconds from the first StatePlaying to the StateLoading after it; -1 without both.
    double firstPlayLasted(bool* parkedAfter = nullptr) const {
        // Finds the first change to playing, then the first change to loading after it: playing at
        // 0.2 and loading at 30.2 give 30. A play that has not ended gives -1 and leaves
        // parkedAfter untouched.
        for (size_t i = 0; i < changes.size(); ++i) {
            if (changes[i].loading) continue;
            for (size_t j = i + 1; j < changes.size(); ++j) {
                if (!changes[j].loading) continue;
                if (parkedAfter) *parkedAfter = changes[j].parked;
                return changes[j].at - changes[i].at;
            }
            return -1;
        }
        return -1;
    }
    // One frame at 60 per second, the unit for the tolerances on measured times.
    static constexpr double kFrame = 1.0 / 60;
    // Lets the player's worker decode the first frame; true once the panel plays.
    bool untilPlaying() { return frameUntil([&] { return playing(); }); }

    // The cast gives null for another state and for no state at all, so both count as not loading.
    bool loading() const { return std::dynamic_pointer_cast<UICrossPromo::StateLoading>(panel->state()) != nullptr; }
    bool playing() const { return std::dynamic_pointer_cast<UICrossPromo::StatePlaying>(panel->state()) != nullptr; }
    Transform* videoParent() const { return panel->_videoPlayer->gameObject().transform().parent(); }
    int events(const std::string& name) const {
        // Each comparison adds 0 or 1, so the sum is the number of events with that name.
        int n = 0;
        for (auto& e : analytics->entries) n += e.name == name;
        return n;
    }
    const Value& lastEvent(const std::string& name) const {
        // Searches from the newest entry back. The result refers into the recorder, or to a shared
        // null value when there is no such event, so tests check the count before reading fields.
        for (auto it = analytics->entries.rbegin(); it != analytics->entries.rend(); ++it)
            if (it->name == name) return it->fields;
        static const Value none;
        return none;
    }

    RecordingAnalytics* analytics = nullptr;
    UICrossPromo* panel = nullptr;
    std::vector<Change> changes;
};

}  // namespace

TEST(CrossPromoProductKey, RemovesEveryOccurrenceOfThePrefix) {
    EXPECT_EQ(CrossPromoPick::ProductKey("studio.vantrelgames.vantrel", "studio.vantrelgames."), "vantrel");
    // The prefix stands twice in this id, and removing just the first would leave "com.a.game".
    EXPECT_EQ(CrossPromoPick::ProductKey("com.a.com.a.game", "com.a."), "game");
    // An empty prefix is found at position 0 of any string, so a loop that removes until nothing
    // is found would never end without a special case.
    EXPECT_EQ(CrossPromoPick::ProductKey("game", ""), "game");
    EXPECT_EQ(CrossPromoPick::OwnProduct(), "vantrel");
}

TEST_F(CrossPromoTest, PicksByWeightAndNeverTheRunningGame) {
    // The running game comes first with the largest weight: were it not left out, every draw
    // up to 100 would land on it. Among the others the weights are 1, 0 and 3.
    promos(table({promoRow(1, "vantrel", 100), promoRow(2, "pebbleharbor", 1), promoRow(3, "mossandmortar", 0),
                  promoRow(4, "skywardbakery", 3)}));
    struct Case {
        int r;
        int expected;
    };
    // The running total over rows 2, 3 and 4 is 1, 1, 4. A draw of 1 falls on row 2 and draws of 2
    // to 4 fall on row 4; row 3 adds nothing to the total, so no draw reaches it.
    for (Case c : {Case{1, 2}, Case{2, 4}, Case{3, 4}, Case{4, 4}}) {
        drawAlways(c.r);
        TypeRowPtr row = CrossPromoPick::Pick();
        ASSERT_TRUE(row) << "r = " << c.r;
        EXPECT_EQ(row->id(), c.expected) << "r = " << c.r;
    }
}

TEST_F(CrossPromoTest, NothingToPickLogsOneLineHoweverOftenItIsAsked) {
    struct Case {
        const char* what;
        Value rows;
    };
    Value noWeight = promoRow(2, "pebbleharbor", 1);
    // The column is missing altogether here, which must count as no chance of being picked and not
    // as an error.
    noWeight.erase("weight");
    for (const Case& c : {Case{"only the running game", table({promoRow(1, "vantrel", 5)})},
                          Case{"every weight 0", table({promoRow(2, "pebbleharbor", 0), promoRow(3, "mossandmortar", 0)})},
                          Case{"a row without a weight", table({noWeight})}}) {
        // The log line is written once until the statics are reset, so each case needs a reset to
        // see its own line.
        CrossPromoPick::ResetStatics();
        promos(c.rows);
        test::LogCapture log;
        EXPECT_FALSE(CrossPromoPick::Pick()) << c.what;
        EXPECT_FALSE(CrossPromoPick::Pick()) << c.what;
        EXPECT_EQ(log.count("Cross promotion:"), 1) << c.what;
    }
    // Now the table itself is unregistered, which is a different case from a table without a
    // usable row and has its own message.
    TypeSelect::ResetStatics();
    CrossPromoPick::ResetStatics();
    test::LogCapture log;
    EXPECT_FALSE(CrossPromoPick::Pick());
    EXPECT_EQ(log.count("has no cross_promos table"), 1);
}

TEST_F(CrossPromoTest, OnlyTheRunningGameShowsNothingAndLogsNoEvent) {
    promos(table({promoRow(1, "vantrel", 5)}));
    test::LogCapture log;
    makePanel();
    // Twice the shortest showing time, long enough for a panel that wrongly moved on to show
    // itself.
    seconds(60);
    EXPECT_TRUE(loading());
    EXPECT_FALSE(panel->_ad);
    EXPECT_EQ(panel->_group->alpha, 0.0f);
    EXPECT_FALSE(panel->_group->blocksRaycasts);
    EXPECT_EQ(panel->_text->text, "");
    EXPECT_EQ(panel->_videoPlayer->url(), "");
    EXPECT_EQ(events("CrossPromoPlay"), 0);
    EXPECT_EQ(log.count("Cross promotion:"), 1);
}

TEST_F(CrossPromoTest, LoadingParksTheVideoUntilPreparedThenPlaysItStretchedOverTheContainer) {
    promos(table({promoRow(1, "vantrel", 5), promoRow(2, "pebbleharbor", 1)}));
    makePanel();
    // Checked before any frame has run: Make itself has picked the promotion and given its address
    // to the video player.
    ASSERT_TRUE(loading());
    EXPECT_EQ(panel->_ad->id(), 2);
    // Loading says so, over the empty frame; the name comes with the video.
    EXPECT_TRUE(panel->_loading->activeSelf());
    EXPECT_EQ(panel->_text->text, "");
    EXPECT_EQ(panel->_videoPlayer->url(), "/video/pebbleharbor.webm");
    EXPECT_EQ(videoParent(), &panel->_hiddenContainer->transform());
    EXPECT_EQ(events("CrossPromoPlay"), 0);

    ASSERT_TRUE(untilPlaying());
    EXPECT_FALSE(panel->_loading->activeSelf());
    EXPECT_EQ(panel->_text->text, "Game pebbleharbor");
    EXPECT_TRUE(panel->_videoPlayer->isPrepared());
    EXPECT_TRUE(panel->_videoPlayer->isPlaying());
    EXPECT_EQ(videoParent(), &panel->_container->transform());
    // Anchors in opposite corners with no offset and no size delta make the rect equal to the
    // container's. The scale is checked as well, since a leftover scale would resize the picture
    // while these four values stayed right.
    RectTransform* rt = panel->_videoPlayer->gameObject().rectTransform();
    EXPECT_EQ(rt->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(rt->anchorMax, glm::vec2(1, 1));
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(0, 0));
    EXPECT_EQ(rt->sizeDelta, glm::vec2(0, 0));
    EXPECT_EQ(rt->localScale(), glm::vec3(1));
    ASSERT_EQ(events("CrossPromoPlay"), 1);
    const Value& play = lastEvent("CrossPromoPlay");
    EXPECT_EQ(play["ad"], 2);
    // A JSON comparison takes 2 and 2.0 as equal, so the check above would not notice an id logged
    // as a float.
    EXPECT_TRUE(play["ad"].is_number_integer());
    EXPECT_EQ(play["product"], "pebbleharbor");
    EXPECT_EQ(play["creative"], "pebbleharbor-v1");

    // The frames move on with the game clock, in the panel's image.
    long shown = panel->_videoPlayer->framesShown();
    EXPECT_TRUE(frameUntil([&] {
        return panel->_videoPlayer->framesShown() > shown + 3;
    }));
    EXPECT_EQ(panel->_videoPlayer->targetImage()->sprite, panel->_videoPlayer->currentFrame());
    // The event belongs to the start of a play and is not repeated as frames go by.
    EXPECT_EQ(events("CrossPromoPlay"), 1);
}

TEST_F(CrossPromoTest, ShowsAPromotionForAtLeastThirtySecondsThenPicksAgain) {
    struct Case {
        float playTime;
        double shown;
    };
    // The row's play_time counts only above the 30 second minimum: 10 is raised to 30, while 45
    // stays 45.
    for (Case c : {Case{10, 30}, Case{45, 45}}) {
        promos(table({promoRow(2, "pebbleharbor", 1, c.playTime)}));
        makePanel();
        ASSERT_TRUE(untilPlaying()) << c.playTime;
        // The extra half second carries the clock past the end of the play, so the change back to
        // loading is already recorded when it is measured.
        seconds(c.shown + 0.5);
        bool parked = false;
        EXPECT_NEAR(firstPlayLasted(&parked), c.shown, 2 * kFrame) << c.playTime;
        // Back in loading the video waits out of sight for its next preparation, then the same
        // promotion (the only one) plays again.
        EXPECT_TRUE(parked) << c.playTime;
        ASSERT_TRUE(untilPlaying()) << c.playTime;
        // The old panel has to go before the next case, as its listener writes to the same list of
        // changes.
        scene().destroy(&panel->gameObject());
        frames(1);
    }
    // Two cases with two plays each, the first and the repeat, make 4.
    EXPECT_EQ(events("CrossPromoPlay"), 4);
}

TEST_F(CrossPromoTest, PlayTimeRunsOnlyWhileThePanelIsShown) {
    promos(table({promoRow(2, "pebbleharbor", 1, 30)}));
    makePanel();
    ASSERT_TRUE(untilPlaying());
    // 20 of the 30 seconds are used up here, which leaves 10 for after the panel is shown again.
    seconds(20);
    panel->gameObject().setActive(false);
    EXPECT_FALSE(panel->_videoPlayer->isPlaying());
    seconds(60);
    panel->gameObject().setActive(true);
    frames(1);
    // By the game clock 80 seconds have passed since the play began; had the hidden 60 counted,
    // the panel would have left this state by now.
    EXPECT_TRUE(playing());
    EXPECT_TRUE(panel->_videoPlayer->isPlaying());
    seconds(11);
    // The recorded times include the hidden stretch: 20 shown, 60 hidden and 10 shown make 90. The
    // third frame of tolerance allows for the switching off and on.
    EXPECT_NEAR(firstPlayLasted(), 30 + 60, 3 * kFrame);
}

TEST_F(CrossPromoTest, ATapLogsThePromotionAndOpensItsStorePage) {
    promos(table({promoRow(3, "mossandmortar", 1)}));
    makePanel();
    // The tap comes while the video is still loading; a picked promotion is all it needs.
    panel->tapPlay();
    ASSERT_EQ(events("CrossPromoTap"), 1);
    const Value& tap = lastEvent("CrossPromoTap");
    EXPECT_EQ(tap["ad"], 3);
    EXPECT_EQ(tap["product"], "mossandmortar");
    EXPECT_EQ(tap["creative"], "mossandmortar-v1");
    // This desktop build is not Android: the other link.
    EXPECT_EQ(Application::lastOpenedURL(), "https://apps.apple.com/app/mossandmortar");

    // The row is reached through the panel, so this reference must not be used after the panel is
    // destroyed below.
    const TypeRow& ad = *panel->_ad;
    EXPECT_EQ(UICrossPromo::StoreLink(ad, RuntimePlatform::Android),
              "https://play.google.com/store/apps/details?id=studio.vantrelgames.mossandmortar");
    for (RuntimePlatform p : {RuntimePlatform::IPhonePlayer, RuntimePlatform::LinuxPlayer, RuntimePlatform::OSXPlayer})
        EXPECT_EQ(UICrossPromo::StoreLink(ad, p), "https://apps.apple.com/app/mossandmortar");

    // A link that is not https is not opened.
    Value row = promoRow(2, "pebbleharbor", 1);
    // The bad address goes into ios_link because that is the link this desktop build opens.
    row["ios_link"] = "javascript:alert(1)";
    promos(table({row}));
    scene().destroy(&panel->gameObject());
    makePanel();
    test::LogCapture log;
    panel->tapPlay();
    // The address is still the one from the first tap, which shows that the second tap opened
    // nothing.
    EXPECT_EQ(Application::lastOpenedURL(), "https://apps.apple.com/app/mossandmortar");
    EXPECT_EQ(log.count("Refusing to open a link that is not https"), 1);
}

TEST_F(CrossPromoTest, AVideoThatDoesNotDecodeShowsTheStillPictureAndStaysLoading) {
    // Takes the place of the good clip planted in SetUp under the same address, so the file is
    // found and it is the decoding that fails.
    test::plantVideo("/video/pebbleharbor.webm", "not a video at all");
    promos(table({promoRow(2, "pebbleharbor", 1)}));
    test::LogCapture log;
    makePanel();
    ASSERT_TRUE(frameUntil([&] { return panel->_videoPlayer->failed(); }));
    // Gives the panel time to notice the player's failure and bring out the still.
    frames(2);
    EXPECT_TRUE(loading());
    // The still is shown where the video would be, and it still takes the player to the store.
    EXPECT_EQ(videoParent(), &panel->_container->transform());
    Image* image = panel->_videoPlayer->targetImage();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite, panel->_videoPlayer->stillPicture());
    EXPECT_EQ(panel->_text->text, "Game pebbleharbor") << "the poster with its title";
    EXPECT_FALSE(panel->_loading->activeSelf());
    // A still picture is not a play, so it must not be counted as one, although a tap on it is
    // logged as usual.
    EXPECT_EQ(events("CrossPromoPlay"), 0);
    EXPECT_EQ(log.count("cannot be played"), 1);
    panel->tapPlay();
    EXPECT_EQ(events("CrossPromoTap"), 1);
}

TEST_F(CrossPromoTest, AVideoAddressOnTheDeviceIsNotHandedToThePlayer) {
    struct Case {
        const char* url;
        const char* serverBase;
    };
    // The cases are a file address, a path without a leading slash, an empty address, and a good
    // path with no server to complete it. Each is refused before the player receives it, so its
    // url() stays empty and the still is shown.
    for (Case c : {Case{"file:///tmp/clip.webm", "http://127.0.0.1:9"}, Case{"clips/promo.webm", "http://127.0.0.1:9"},
                   Case{"", "http://127.0.0.1:9"}, Case{"/video/pebbleharbor.webm", ""}}) {
        VideoPlayer::SetServerBase(c.serverBase);
        Value row = promoRow(2, "pebbleharbor", 1);
        row["video_url"] = c.url;
        promos(table({row}));
        test::LogCapture log;
        makePanel();
        frames(1);
        EXPECT_EQ(panel->_videoPlayer->url(), "") << c.url;
        EXPECT_TRUE(loading()) << c.url;
        EXPECT_EQ(log.count("refusing the video address"), 1) << c.url;
        Image* image = panel->_videoPlayer->targetImage();
        ASSERT_TRUE(image) << c.url;
        EXPECT_EQ(image->sprite, panel->_videoPlayer->stillPicture()) << c.url;
        scene().destroy(&panel->gameObject());
        frames(1);
    }
}

// A server that takes the request and never answers: the panel says it is loading, then the
// poster with its title stands in after kVideoWait seconds on screen.
TEST_F(CrossPromoTest, AVideoThatNeverComesGivesWayToThePosterWithItsTitle) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroed, the address asks for port 0, which lets the system choose a free port; getsockname
    // then reads back the port it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The system completes connections for a listening socket by itself, so without any accept()
    // the client connects, sends its request and waits.
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    // The port is held in network byte order and has to be turned round before it is printed. The
    // base must be set before the panel is made, since the download starts from there.
    VideoPlayer::SetServerBase("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    promos(table({promoRow(4, "emberforge", 1)}));  // no planted clip: it has to be downloaded
    makePanel();
    seconds(UICrossPromo::kVideoWait - 0.5);
    EXPECT_TRUE(loading());
    EXPECT_TRUE(panel->_loading->activeSelf());
    EXPECT_EQ(panel->_text->text, "");
    EXPECT_EQ(videoParent(), &panel->_hiddenContainer->transform());
    // Hidden, the wait stands still.
    panel->gameObject().setActive(false);
    seconds(30);
    panel->gameObject().setActive(true);
    // Time on screen is now kVideoWait - 0.25, just short of the limit; the half second below
    // brings it to kVideoWait + 0.25.
    seconds(0.25);
    EXPECT_TRUE(panel->_loading->activeSelf());
    seconds(0.5);
    // The poster is shown within StateLoading, so the panel counts as loading even though its
    // loading sign is gone.
    EXPECT_TRUE(loading());
    EXPECT_FALSE(panel->_loading->activeSelf());
    EXPECT_EQ(panel->_text->text, "Game emberforge");
    EXPECT_EQ(videoParent(), &panel->_container->transform());
    Image* image = panel->_videoPlayer->targetImage();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite, panel->_videoPlayer->stillPicture());
    EXPECT_EQ(events("CrossPromoPlay"), 0);
    // The server goes away: the pending download fails, and the poster stays.
    ::close(listener);
    EXPECT_TRUE(frameUntil([&] { return panel->_videoPlayer->failed(); }));
    // This is the image fetched before the failure: the late error must leave the picture that
    // already stands there.
    EXPECT_EQ(image->sprite, panel->_videoPlayer->stillPicture());
}
