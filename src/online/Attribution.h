#pragma once
// Install attribution: started at the end of boot with the player's advertising choice
// (opt in or out), and connected again at every return to the foreground so that a changed
// choice applies at once. Notifications: the push service with the game's app id and the
// player's consent; foreground notifications are not shown.

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Value.h"
#include "engine/scene/Component.h"

namespace vantrel {

struct AttributionEvent {
    std::string eventName;
    Value eventValue;  // null: none
};

class Attribution {
public:
    // Reports the app's return to the foreground.
    class AttributionListener : public Component {
    public:
        void onApplicationPause(bool paused) override;
    };

    static void Initialize();
    static void LogEvent(const std::string& eventName, Value eventValue = Value());

    // The app's key at the attribution service is the setting `Settings::AttributionApiKey`.
    // PrivacyPanel.AdvertisingDisabled; the privacy panel fills it in. Until then it reads the
    // player's record ("ads_off" = 1), so nobody counts as opted in by default.
    static bool PlayerChoseAdsOff();
    static inline std::function<bool()> AdvertisingDisabled = &Attribution::PlayerChoseAdsOff;

    static void ResetStatics();
    static bool Connected() { return sConnected; }

private:
    static void Connect();
    static inline std::deque<AttributionEvent> sPendingEvents;
    static inline bool sConnected = false;
};

class Notifications {
public:
    static void Initialize();
    static void PermissionPrompt() {}
    // Tells the push service a changed consent (the privacy panel's switch); nothing while
    // the service is not started.
    static void ProvideConsent(bool consent);
    static bool Started() { return sStarted; }
    // PrivacyPanel.NotificationsDisabled; the privacy panel fills it in. Until then it reads
    // the player's record ("notifs_privacy_off" = 1).
    static bool PlayerChoseNotificationsOff();
    static inline std::function<bool()> NotificationsDisabled = &Notifications::PlayerChoseNotificationsOff;
    static void ResetStatics();

private:
    static inline bool sStarted = false;
};

}  // namespace vantrel
