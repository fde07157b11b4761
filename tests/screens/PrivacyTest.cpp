// The privacy prompt and panel in the whole game, booted headless and offline the way the app
// boots it: the time-zone rule, boot waiting for the prompt, a returning player never asked
// again, and the player's choices reaching the ad service, attribution and push.

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "gamedata/Settings.h"
#include "ads/AdService.h"
#include "app/App.h"
#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/Attribution.h"
#include "online/OutsideServices.h"
#include "screens/main/UIMain.h"
#include "screens/privacy/PrivacyPanel.h"
#include "screens/privacy/PrivacyPrompt.h"
#include "store/User.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingServices.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

constexpr int kHour = 3600;
const SystemInfo::TimeZoneOverride kBerlin{"Europe/Berlin", kHour};
const SystemInfo::TimeZoneOverride kNewYork{"America/New_York", -5 * kHour};
const SystemInfo::TimeZoneOverride kUnnamed{std::nullopt, -5 * kHour};

TEST(PrivacyRule, ThePromptIsForZonesFromMinusOneToPlusTwoHoursAndForZonesWithoutAName) {
    struct Case {
        std::optional<std::string> name;
        int offset;
        bool prompt;
    };
    const Case cases[] = {
        {"Atlantic/Azores", -kHour, true},          // the western edge, included
        {"Etc/UTC", 0, true},                       // the test machine's zone
        {"Europe/Berlin", kHour, true},
        {"Europe/Athens", 2 * kHour, true},         // the eastern edge, included
        {"Europe/Moscow", 3 * kHour, false},
        {"America/New_York", -5 * kHour, false},
        {"America/Noronha", -2 * kHour, false},
        {"Asia/Kolkata", 5 * kHour + 1800, false},
        {"Edge/West", -kHour - 1, false},           // a second past each edge
        {"Edge/East", 2 * kHour + 1, false},
        {std::nullopt, -5 * kHour, true},           // a zone the platform cannot name
        {std::nullopt, 9 * kHour, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrivacyPanel::RequiresPromptFor(c.name, c.offset), c.prompt)
            << c.name.value_or("(no name)") << " " << c.offset;
}

class PrivacyGame : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetStatics();
        Application::setOpenURLEnabled(false);  // no browser in tests
    }
    void TearDown() override {
        resetStatics();
        SystemInfo::overrideTimeZone(std::nullopt);
        EngineTest::TearDown();
    }
    void resetStatics() {
        auto attribution = std::make_unique<RecordingAttribution>();
        auto push = std::make_unique<RecordingPush>();
        this->attribution = attribution.get();
        this->push = push.get();
        AttributionSdk::set(std::move(attribution));
        PushSdk::set(std::move(push));
        auto analytics = std::make_unique<RecordingAnalytics>();
        this->analytics = analytics.get();
        AnalyticsService::set(std::move(analytics));
    }

    // Wires and builds the game as the app does, in `zone`, and runs its first frame.
    void start(const SystemInfo::TimeZoneOverride& zone, const std::string& folder = "") {
        SystemInfo::overrideTimeZone(zone);
        AppOptions o;
        o.headless = true;
        o.dataDir = folder.empty() ? dataDir.path() : folder;
        Application::setPersistentDataPath(o.dataDir);
        PlayerPrefs::unload();
        o.endpoint = "ws://127.0.0.1:9/prod/";  // nobody listens: boot goes on offline
        o.ads = "none";
        wireBootServices(o);
        buildMainScene(o);
        frames(1);
    }
    // Quits as a closing app does, then a fresh engine on the same data folder.
    void quitAndReset() {
        quitAndRestartEngine();
        resetStatics();
    }

    int32_t choice(const char* column) { return Game::Me()->defaultRow()->get<int32_t>(column); }
    std::vector<std::string> privacyEvents() const {
        std::vector<std::string> names;
        for (const auto& e : analytics->entries)
            if (e.name.rfind("Privacy", 0) == 0)
                names.push_back(e.name + (e.fields.contains("Enabled") ? " " + toText(e.fields["Enabled"]) : ""));
        return names;
    }
    // Taps the button `name` of `root` through its click event.
    static void tap(GameObject& root, const std::string& name) {
        for (Button* b : root.getComponentsInChildren<Button>())
            if (b->gameObject().name() == name) return b->onClick.raise();
        ADD_FAILURE() << "no button " << name;
    }
    static bool shown(const Ref<Image>& image) { return image && image->gameObject().activeInHierarchy(); }

    RecordingAttribution* attribution = nullptr;
    RecordingPush* push = nullptr;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(PrivacyGame, BootWaitsForTheAcceptedPromptAndAReturningPlayerIsNeverAskedAgain) {
    start(kBerlin);
    PrivacyPrompt* prompt = PrivacyPrompt::Shown();
    ASSERT_NE(prompt, nullptr);
    // On the top layer from the first frame on, above everything the game puts up later.
    EXPECT_NE(prompt->transform().parent(), nullptr);
    EXPECT_EQ(prompt->transform().parent()->gameObject().name(), "TopMost");
    // However long the server stays silent, boot waits for the player.
    seconds(30);
    EXPECT_FALSE(Game::Ready());
    EXPECT_NE(choice(PrivacyPanel::kAcceptedTerms), 1);
    EXPECT_TRUE(attribution->calls.empty());

    tap(prompt->gameObject(), "AcceptButton");
    EXPECT_EQ(choice(PrivacyPanel::kAcceptedTerms), 1);
    EXPECT_TRUE(AdService::instance().consent());
    // The server had answered long before: boot finishes right at the acceptance.
    EXPECT_TRUE(Game::Ready());
    frames(1);
    EXPECT_EQ(PrivacyPrompt::Shown(), nullptr);
    EXPECT_EQ(scene().find("PrivacyPrompt"), nullptr);
    EXPECT_EQ(privacyEvents(), (std::vector<std::string>{"PrivacyPromptOpen", "PrivacyPromptAccept"}));

    quitAndReset();
    start(kBerlin);
    EXPECT_EQ(PrivacyPrompt::Shown(), nullptr);
    seconds(3);
    EXPECT_TRUE(Game::Ready());
    EXPECT_TRUE(privacyEvents().empty());
}

TEST_F(PrivacyGame, EachZoneEitherShowsThePromptOrAcceptsTheTermsSilently) {
    struct Case {
        SystemInfo::TimeZoneOverride zone;
        bool prompt;
    };
    for (const Case& c : {Case{kBerlin, true}, Case{kNewYork, false}, Case{kUnnamed, true}}) {
        SCOPED_TRACE(c.zone.name.value_or("(no name)"));
        test::TempDir fresh;
        start(c.zone, fresh.path());
        EXPECT_EQ(PrivacyPrompt::Shown() != nullptr, c.prompt);
        EXPECT_EQ(choice(PrivacyPanel::kAcceptedTerms) == 1, !c.prompt);
        seconds(5);
        EXPECT_EQ(Game::Ready(), !c.prompt);
        quitAndReset();
    }
}

TEST_F(PrivacyGame, TheSwitchesReachTheAdServiceAttributionAndPushAndStayForTheNextStart) {
    start(kNewYork);
    seconds(5);
    ASSERT_TRUE(Game::Ready());
    EXPECT_TRUE(AdService::instance().consent());
    EXPECT_EQ(attribution->calls.at(1), "optIn");
    EXPECT_NE(std::find(push->calls.begin(), push->calls.end(), "consent true"), push->calls.end());
    attribution->calls.clear();
    push->calls.clear();

    // The main screen's privacy button opens the panel, with the player's id.
    ASSERT_TRUE(UIMain::sOpenPrivacyPanel);
    UIMain::sOpenPrivacyPanel();
    PrivacyPanel* panel = PrivacyPanel::Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->_uidField->text, "UID: " + Game::Me()->id());
    EXPECT_TRUE(shown(panel->_advertisingCheck) && !shown(panel->_advertisingEx));

    tap(panel->gameObject(), "AdvertisingButton");
    EXPECT_EQ(choice(PrivacyPanel::kAdsOff), 1);
    EXPECT_FALSE(AdService::instance().consent());
    EXPECT_TRUE(!shown(panel->_advertisingCheck) && shown(panel->_advertisingEx));
    // Attribution applies it at the next return to the foreground, without a restart.
    backend().background(1);
    frames(3);
    EXPECT_EQ(attribution->calls, (std::vector<std::string>{"obtainClient " + Settings::AttributionApiKey, "optOut", "connect"}));

    tap(panel->gameObject(), "NotificationsButton");
    EXPECT_EQ(choice(PrivacyPanel::kNotifsOff), 1);
    EXPECT_EQ(push->calls, (std::vector<std::string>{"consent false"}));
    EXPECT_TRUE(!shown(panel->_notifCheck) && shown(panel->_notifEx));
    EXPECT_EQ(privacyEvents(), (std::vector<std::string>{"PrivacyPanelOpen", "PrivacyPanelAdsSet 0",
                                                         "PrivacyPanelNotifSet 0"}));

    tap(panel->gameObject(), "CloseButton");
    frames(1);
    EXPECT_EQ(PrivacyPanel::Open(), nullptr);

    // Both choices hold at the next start.
    quitAndReset();
    start(kNewYork);
    seconds(5);
    ASSERT_TRUE(Game::Ready());
    EXPECT_FALSE(AdService::instance().consent());
    EXPECT_EQ(attribution->calls.at(1), "optOut");
    EXPECT_NE(std::find(push->calls.begin(), push->calls.end(), "consent false"), push->calls.end());

    // Switching back on gives the consent again.
    panel = PrivacyPanel::Make();
    ASSERT_NE(panel, nullptr);
    push->calls.clear();
    tap(panel->gameObject(), "AdvertisingButton");
    tap(panel->gameObject(), "NotificationsButton");
    EXPECT_EQ(choice(PrivacyPanel::kAdsOff), 0);
    EXPECT_EQ(choice(PrivacyPanel::kNotifsOff), 0);
    EXPECT_TRUE(AdService::instance().consent());
    EXPECT_EQ(push->calls, (std::vector<std::string>{"consent true"}));
    EXPECT_TRUE(shown(panel->_advertisingCheck) && shown(panel->_notifCheck));
}

TEST_F(PrivacyGame, ThePagesOpenOnTheStudiosSiteOverHttpsFromBothScreens) {
    start(kBerlin);
    PrivacyPrompt* prompt = PrivacyPrompt::Shown();
    ASSERT_NE(prompt, nullptr);
    tap(prompt->gameObject(), "PrivacyPolicyButton");
    EXPECT_EQ(Application::lastOpenedURL(), std::string(VANTREL_STUDIO_SITE) + "/privacy-policy");
    tap(prompt->gameObject(), "TermsButton");
    EXPECT_EQ(Application::lastOpenedURL(), std::string(VANTREL_STUDIO_SITE) + "/tos");
    EXPECT_FALSE(Game::Ready());  // reading the pages accepts nothing
    tap(prompt->gameObject(), "AcceptButton");

    PrivacyPanel* panel = PrivacyPanel::Make();
    ASSERT_NE(panel, nullptr);
    tap(panel->gameObject(), "PrivacyPolicyButton");
    EXPECT_EQ(Application::lastOpenedURL(), std::string(VANTREL_STUDIO_SITE) + "/privacy-policy");
    tap(panel->gameObject(), "TermsButton");
    EXPECT_EQ(Application::lastOpenedURL(), std::string(VANTREL_STUDIO_SITE) + "/tos");
    EXPECT_EQ(privacyEvents(), (std::vector<std::string>{"PrivacyPromptOpen", "PrivacyPromptPP", "PrivacyPromptTOS",
                                                         "PrivacyPromptAccept", "PrivacyPanelOpen", "PrivacyPanelPP",
                                                         "PrivacyPanelTOS"}));
    EXPECT_EQ(std::string(VANTREL_STUDIO_SITE).rfind("https://", 0), 0u);
}

}  // namespace
