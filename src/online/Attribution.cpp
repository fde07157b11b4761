#include "online/Attribution.h"

#include "engine/Engine.h"
#include "gamedata/Settings.h"
#include "online/OutsideServices.h"

namespace vantrel {

void Attribution::ResetStatics() {
    sPendingEvents.clear();
    sConnected = false;
    AdvertisingDisabled = [] { return false; };
}

void Attribution::Initialize() {
    Connect();
    Engine::instance().scene().createObject("Attribution")->addComponent<AttributionListener>();
}

void Attribution::Connect() {
    AttributionSdk& sdk = AttributionSdk::instance();
    sdk.obtainClient(ApiKey);
    if (AdvertisingDisabled && AdvertisingDisabled()) sdk.optOut();
    else sdk.optIn();
    sdk.connect();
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
    if (Settings::PushAppId.empty()) return;
    PushSdk& push = PushSdk::instance();
    push.startInit(Settings::PushAppId, {{"autoPrompt", false}}, false);
    push.endInit();
    push.userProvidedConsent(!(NotificationsDisabled && NotificationsDisabled()));
    push.setForegroundDisplay(PushSdk::ForegroundDisplay::None);
}

}  // namespace vantrel
