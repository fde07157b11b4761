// Analytics envelopes, error-report throttling and payloads, attribution and push start-up.

#include "core/Config.h"
#include "core/Game.h"
#include "core/MonoStateMachine.h"
#include "engine/base/Time.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/SystemInfo.h"
#include "gamedata/Settings.h"
#include "online/Attribution.h"
#include "online/Authentication.h"
#include "online/BigData.h"
#include "online/ErrorReporting.h"
#include "online/Gateway.h"
#include "online/OutsideServices.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingServices.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// A state machine with a single named state, just enough to appear in an error report.
class Shop : public MonoStateMachine {
public:
    struct StateOpen : MonoState<Shop> {};
};
}  // namespace

class ReportingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto rec = std::make_unique<RecordingAnalytics>();
        analytics = rec.get();
        AnalyticsService::set(std::move(rec));
        // The error throttle reads its time from the now field, so a test lets minutes pass by
        // adding to it, without waiting.
        ErrorReporting::Clock() = [this] { return now; };
    }
    void TearDown() override {
        // These services are global, so each recorder is taken out again before the next test can
        // reach it.
        AnalyticsService::set(nullptr);
        AttributionSdk::set(nullptr);
        PushSdk::set(nullptr);
        EngineTest::TearDown();
    }
    // With no connection a sent report stays queued, so the queue length counts reports. Analytics
    // events queue there too, so a test that counts this way must not log any.
    size_t reports() const { return Gateway::QueuedRequests(); }

    double now = 1'800'000'000.0;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(ReportingTest, EveryEventCarriesTheEnvelopeAndNumbersInOrder) {
    BigData::LogSessionBegin();
    BigData::LogEvent("TutorialComplete");
    BigData::LogEvent("LootUnlocked", Value{{"type", 7}, {"_name", "forged"}});
    ASSERT_EQ(analytics->entries.size(), 3u);
    const auto& session = analytics->entries[0].fields;
    EXPECT_EQ(analytics->entries[0].name, "Session");
    // The sequence number starts at 0 and goes up by one with each event, whatever its name.
    EXPECT_EQ(session["_seq"], 0);
    for (const char* key : {"_battery", "_batteryStatus", "_deviceModel", "_deviceName", "_deviceType",
                            "_operatingSystem", "_memory", "_v", "_s", "_b"})
        EXPECT_TRUE(session.contains(key)) << key;
    EXPECT_EQ(session["_b"], 7);
    const auto& bare = analytics->entries[1].fields;
    // This event was logged with no fields of its own, so all that is found here comes from the
    // envelope.
    for (const char* key : {"_name", "_userId", "_appTime", "_localTime", "_seq", "_game", "_session"})
        EXPECT_TRUE(bare.contains(key)) << key;
    EXPECT_EQ(bare["_seq"], 1);
    EXPECT_EQ(bare["_game"], std::string(Config::GameShortId()));
    EXPECT_EQ(analytics->entries[2].fields["_name"], "LootUnlocked") << "the event name wins over a caller's field";
    EXPECT_EQ(analytics->entries[2].fields["type"], 7);
    EXPECT_EQ(Gateway::QueuedRequests(), 3u) << "without a connection events wait in the queue";
}

TEST_F(ReportingTest, TheBatteryIsReportedAsThePlatformKnowsIt) {
    // The level is reported as a fraction, 40 percent as 0.4. An unknown level of -1 passes
    // through as -1.0 and is not divided to -0.01.
    struct Case {
        PowerSource source;
        int percent;
        const char* status;
        double battery;
    };
    const Case cases[] = {
        {PowerSource::NoBattery, -1, "Unknown", -1.0},  // a desktop without a battery
        {PowerSource::Unknown, -1, "Unknown", -1.0},
        {PowerSource::OnBattery, 40, "Discharging", 0.4},
        {PowerSource::Charging, 75, "Charging", 0.75},
        {PowerSource::Charged, 100, "Full", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SystemInfo::overridePower(c.source, c.percent);
        // Leaves just this round's two events, the session's begin at index 0 and its end at index
        // 1.
        analytics->entries.clear();
        BigData::LogSessionBegin();
        BigData::LogSessionEnd();
        ASSERT_EQ(analytics->entries.size(), 2u);
        EXPECT_EQ(analytics->entries[0].fields["_batteryStatus"], c.status);
        EXPECT_DOUBLE_EQ(analytics->entries[0].fields["_battery"].get<double>(), c.battery);
        EXPECT_DOUBLE_EQ(analytics->entries[1].fields["_battery"].get<double>(), c.battery);
    }
    // The override is global too; the empty value removes it for the tests that follow.
    SystemInfo::overridePower(std::nullopt);
}

TEST_F(ReportingTest, ErrorsAreThrottledDeduplicatedAndCapped) {
    ErrorReporting::Initialize();
    // (seconds after the previous step, message, reported?)
    struct Step {
        double after;
        const char* message;
        bool reported;
    };
    const Step steps[] = {
        {0, "first", true},     // the last-error time starts a day back
        {30, "second", false},  // within the minute
        {31, "third", true},    // 61 s after the last report
        {120, "third", false},  // the same error again
        {30, "fourth", false},  // the duplicate moved the minute
        {61, "fourth", true},
    };
    size_t expected = 0;
    for (const auto& s : steps) {
        // The steps fall at 0, 30, 61, 181, 211 and 272 s. "third" passes at 61 s because the
        // refused "second" did not restart the minute; the repeated "third" at 181 s did, which
        // refuses "fourth" at 211 s. That refusal does not make "fourth" a duplicate, so it is
        // reported at 272 s.
        now += s.after;
        Debug::logError(s.message);
        expected += s.reported ? 1 : 0;
        EXPECT_EQ(reports(), expected) << s.message << " at +" << s.after;
    }
    // Each message is new and 61 s after the one before, so neither rule above stops it and only
    // the cap does: 3 reports so far and 8 of these 20 make 11.
    for (int i = 0; i < 20; ++i) {
        now += 61;
        Debug::logError("error " + std::to_string(i));
    }
    EXPECT_EQ(ErrorReporting::ErrorCount(), 11);
    EXPECT_EQ(reports(), 11u);
}

TEST_F(ReportingTest, HistoryKeepsTenPlainAndWarningLinesAndAssertionsAreIgnored) {
    ErrorReporting::Initialize();
    for (int i = 0; i < 10; ++i) Debug::log("line " + std::to_string(i));
    Debug::logWarning("warned");
    Debug::logAssertion("asserted");
    ASSERT_EQ(ErrorReporting::LogHistory().size(), 10u);
    EXPECT_EQ(ErrorReporting::LogHistory().front(), "line 1");
    EXPECT_EQ(ErrorReporting::LogHistory().back(), "warned");
    EXPECT_EQ(reports(), 0u);
}

TEST_F(ReportingTest, PayloadNamesStateMachinesAndShrinksToTheSizeLimit) {
    ErrorReporting::Initialize();
    auto* shop = scene().createObject("Shop")->addComponent<Shop>();
    shop->toState<Shop::StateOpen>();
    // Shows that the machine's state is available to a report, so its absence from the payload
    // further down comes from the shrinking.
    EXPECT_NE(ErrorReporting::StateMachinesJson().find(R"x("Shop:Shop:Shop (Shop)":"StateOpen")x"), std::string::npos);

    // The payload loses the machines first, then the save file, and keeps the history once small enough.
    Debug::log("kept in the history");
    // The 25000 characters alone keep the payload over the limit after the machines are dropped,
    // so the save file has to go as well.
    ErrorReporting::SaveFileProvider() = [] { return Value{{"blob", std::string(25000, 'x')}}; };
    Debug::logError("too big");
    // The report has no connection to leave by, so its final form can be read from the queue.
    auto queued = Gateway::QueuedCopy();
    ASSERT_EQ(queued.size(), 1u);
    const Value& p = queued[0];
    EXPECT_EQ(p["route"], "error");
    EXPECT_EQ(p["condition"], "too big");
    EXPECT_EQ(p["type"], "Error");
    EXPECT_FALSE(p["stackTrace"].get<std::string>().empty());
    EXPECT_FALSE(p.contains("stateMachines"));
    EXPECT_FALSE(p.contains("saveFile"));
    ASSERT_TRUE(p.contains("logHistory"));
    EXPECT_NE(p["logHistory"].get<std::string>().find("kept in the history"), std::string::npos);
    // An error report carries the device and build fields but is not an analytics event: it has no
    // event name and takes no sequence number.
    EXPECT_FALSE(p.contains("_name"));
    EXPECT_FALSE(p.contains("_seq"));
    for (const char* key : {"_version", "_subVersion", "_build", "_userId", "_session", "_deviceModel"})
        EXPECT_TRUE(p.contains(key)) << key;
}

TEST_F(ReportingTest, AttributionFollowsTheAdvertisingChoiceAtEveryReturnAndPushNeedsAnAppId) {
    auto attribution = std::make_unique<RecordingAttribution>();
    // Taken before the move, while the recorder is still at hand; the pointer stays good as long
    // as the service holds the recorder.
    auto* calls = &attribution->calls;
    AttributionSdk::set(std::move(attribution));
    // Logged before there is a client, so it has to be held back: it comes last in the expected
    // calls, after connect. The list after the return to the foreground lacks it, so it is sent
    // once.
    Attribution::LogEvent("early");
    Attribution::Initialize();
    EXPECT_EQ(*calls, (std::vector<std::string>{"obtainClient " + Settings::AttributionApiKey, "optIn", "connect", "event early"}));
    calls->clear();
    bool disabled = true;
    Attribution::AdvertisingDisabled = [&] { return disabled; };
    backend().background(10);
    frames(3);
    EXPECT_EQ(*calls, (std::vector<std::string>{"obtainClient " + Settings::AttributionApiKey, "optOut", "connect"}))
        << "a changed choice applies at the next return to the foreground";

    auto push = std::make_unique<RecordingPush>();
    auto* pushCalls = &push->calls;
    PushSdk::set(std::move(push));
    std::string appId = Settings::PushAppId;
    // Without an id, Initialize makes no call to the push service, and it does not count as done:
    // the next call, with the id back, runs the whole start-up.
    Settings::PushAppId = "";
    Notifications::Initialize();
    EXPECT_TRUE(pushCalls->empty());
    Settings::PushAppId = appId;
    Notifications::Initialize();
    EXPECT_EQ(*pushCalls, (std::vector<std::string>{"startInit " + appId + " no-auto-prompt", "endInit", "consent true",
                                                    "foreground none"}));
}
