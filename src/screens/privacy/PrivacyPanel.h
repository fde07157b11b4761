#pragma once
// The player's privacy choices and the panel that changes them.
//
// The choices live in the default row of the player's record as 32-bit cells, 1 meaning set:
// "accepted_terms" (the terms were accepted; never cleared), "ads_off" (personalised
// advertising switched off) and "notifs_privacy_off" (notifications switched off). The
// class-wide members read them for boot, attribution, push and the ad service.
//
// The panel (template "PrivacyPanel", opened from the main screen's settings) shows the
// player's id, switches advertising and notifications off and on, and links to the privacy
// policy and the terms on the studio's site.

#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Image;
class Scene;
class Text;
class Transform;

class PrivacyPanel : public Component {
public:
    static constexpr const char* kTemplatePath = "PrivacyPanel";
    static constexpr const char* kAcceptedTerms = "accepted_terms";
    static constexpr const char* kAdsOff = "ads_off";
    static constexpr const char* kNotifsOff = "notifs_privacy_off";

    // Registers both privacy templates and fills the hooks of boot, attribution, push and the
    // main screen's privacy button. Call after the boot services are wired, before the hub.
    static void Register();

    static bool AcceptedTerms();
    // Whether the terms must be accepted through the prompt, by the device's time zone.
    static bool RequiresPrompt();
    // The rule: a zone the platform cannot name, or a standard offset of -1 h to +2 h.
    static bool RequiresPromptFor(const std::optional<std::string>& zoneName, int standardOffsetSeconds);
    // Records the acceptance and hands the ad service the player's consent.
    static void AcceptTerms();
    static bool AdvertisingDisabled();
    static bool NotificationsDisabled();
    // The ad service learns the consent: given unless the player switched advertising off.
    static void setAdsConsent();

    // Clones the template onto the top layer; null when the template is missing.
    static PrivacyPanel* Make();
    // The open panel, or null.
    static PrivacyPanel* Open() { return sOpen.get(); }
    static void ResetStatics();

    // Set by the template.
    Ref<Image> _advertisingCheck, _advertisingEx;
    Ref<Image> _notifCheck, _notifEx;
    Ref<Text> _uidField;

    void make();
    void tapAdvertising();
    void tapNotifs();
    void tapClose();
    void tapPrivacyPolicy();
    void tapTermsOfService();
    void updateButtonIcons();

    void onDestroy() override;

private:
    static inline Ref<PrivacyPanel> sOpen;
};

// Builds the panel's layout under `parent`: the root "PrivacyPanel" with its component.
GameObject* buildPrivacyPanelLayout(Scene& scene, Transform* parent);

}  // namespace vantrel
