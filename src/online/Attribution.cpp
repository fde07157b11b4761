/*
 * Passes the player's privacy choices to the attribution and push services and sends game events
 * to the first. Events logged before the connection wait in sPendingEvents, and Connect() sends
 * them in the order they came. AttributionListener runs Connect() again on each return to the
 * foreground, while a changed push consent goes through ProvideConsent().
 */
#include "online/Attribution.h"

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/base/ResetRegistry.h"
#include "gamedata/Settings.h"
#include "online/OutsideServices.h"
#include "store/User.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kAttributionResets = ResetRegistry::add("Attribution", [] {
    Attribution::ResetStatics();
});

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kNotificationsResets = ResetRegistry::add("Notifications", [] {
    Notifications::ResetStatics();
});

namespace {

// A choice cell of the player's default row: 1 is set, anything else (or no record) is not.
bool playerFlag(const char* column) {
    User* me = Game::Me();
    return me && me->defaultRow()->get<int32_t>(column) == 1;
}

}  // namespace

bool Attribution::PlayerChoseAdsOff() { return playerFlag("ads_off"); }
bool Notifications::PlayerChoseNotificationsOff() { return playerFlag("notifs_privacy_off"); }

void Attribution::ResetStatics() {
    sPendingEvents.clear();
    sConnected = false;
    AdvertisingDisabled = PlayerChoseAdsOff;
    // Notifications registers a reset of its own as well; the second run only sets the same values
    // again.
    Notifications::ResetStatics();
}

void Notifications::ResetStatics() {
    sStarted = false;
    NotificationsDisabled = PlayerChoseNotificationsOff;
}

void Attribution::Initialize() {
    Connect();
    Engine::instance().scene().createObject("Attribution")->addComponent<AttributionListener>();
}

void Attribution::Connect() {
    AttributionSdk& sdk = AttributionSdk::instance();
    sdk.obtainClient(Settings::AttributionApiKey);
    // The choice is set before connect() and read afresh at each call, so a switch made since the
    // last one counts.
    if (AdvertisingDisabled && AdvertisingDisabled()) sdk.optOut();
    else sdk.optIn();
    sdk.connect();
    // Must be set before the loop: LogEvent() would otherwise put each event back in the queue and
    // the loop would never end.
    sConnected = true;
    while (!sPendingEvents.empty()) {
        AttributionEvent e = std::move(sPendingEvents.front());
        sPendingEvents.pop_front();
        LogEvent(e.eventName, std::move(e.eventValue));
    }
}

void Attribution::AttributionListener::onApplicationPause(bool paused) {
    if (!paused) Connect();
}

void Attribution::LogEvent(const std::string& eventName, Value eventValue) {
    if (!sConnected) {
        sPendingEvents.push_back({eventName, std::move(eventValue)});
        return;
    }
    if (eventValue.is_null()) AttributionSdk::instance().sendEvent(eventName);
    else AttributionSdk::instance().sendEvent(eventName, toText(eventValue));
}

void Notifications::Initialize() {
    // Without an app id sStarted stays false, which also turns ProvideConsent() into a no-op.
    if (Settings::PushAppId.empty()) return;
    PushSdk& push = PushSdk::instance();
    push.startInit(Settings::PushAppId, {{"autoPrompt", false}}, false);
    push.endInit();
    sStarted = true;
    // The setting says disabled while the service takes consent, hence the negation.
    push.userProvidedConsent(!(NotificationsDisabled && NotificationsDisabled()));
    push.setForegroundDisplay(PushSdk::ForegroundDisplay::None);
}

void Notifications::ProvideConsent(bool consent) {
    if (sStarted) PushSdk::instance().userProvidedConsent(consent);
}

}  // namespace vantrel
