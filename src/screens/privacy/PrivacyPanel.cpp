/*
 * Runs the privacy panel on top of choices stored as cells in the user's default row. A tap flips
 * its cell, logs the new state, passes it to the ads or notification service and redraws the
 * icons. The static questions read the same cells, so they can be asked with no panel open. sOpen
 * remembers the panel opened last. Register also registers the template of the separate prompt.
 */
#include "screens/privacy/PrivacyPanel.h"

#include "ads/AdService.h"
#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "online/Attribution.h"
#include "online/BigData.h"
#include "screens/main/UIMain.h"
#include "screens/privacy/PrivacyPages.h"
#include "screens/privacy/PrivacyPrompt.h"
#include "store/User.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

// A fresh engine starts with no panel or prompt remembered.
[[maybe_unused]] const bool kPrivacyPanelResets = ResetRegistry::add("PrivacyPanel", [] { PrivacyPanel::ResetStatics(); });
[[maybe_unused]] const bool kPrivacyPromptResets = ResetRegistry::add("PrivacyPrompt", [] { PrivacyPrompt::ResetStatics(); });

namespace {

// Null while there is no user, so callers must check before reading or writing a cell.
ZorvaneRowPtr choices() {
    User* me = Game::Me();
    return me ? me->defaultRow() : nullptr;
}

// Only a stored 1 counts as set; a missing row or another value reads as false.
bool isSet(const char* column) {
    ZorvaneRowPtr row = choices();
    return row && row->get<int32_t>(column) == 1;
}

// Flips a choice cell: 1 becomes 0, anything else 1. Returns the new state.
bool flip(const char* column) {
    ZorvaneRowPtr row = choices();
    if (!row) return false;
    bool now = row->get<int32_t>(column) != 1;
    row->set(column, now ? 1 : 0);
    return now;
}

Value enabledField(bool enabled) {
    Value e = Value::object();
    e["Enabled"] = enabled ? 1 : 0;
    return e;
}


}  // namespace

void PrivacyPanel::Register() {
    Resources::registerTemplate(kTemplatePath, buildPrivacyPanelLayout);
    Resources::registerTemplate(PrivacyPrompt::kTemplatePath, buildPrivacyPromptLayout);
}

void PrivacyPanel::ResetStatics() { sOpen.reset(); }

bool PrivacyPanel::AcceptedTerms() { return isSet(kAcceptedTerms); }
bool PrivacyPanel::AdvertisingDisabled() { return isSet(kAdsOff); }
bool PrivacyPanel::NotificationsDisabled() { return isSet(kNotifsOff); }

// An unknown zone prompts whatever the offset. Otherwise both ends are included: 3600 and 7200
// prompt, while 7201 and -18000 do not.
bool PrivacyPanel::RequiresPromptFor(const std::optional<std::string>& zoneName, int standardOffsetSeconds) {
    if (!zoneName) return true;
    return standardOffsetSeconds >= -3600 && standardOffsetSeconds <= 2 * 3600;
}

bool PrivacyPanel::RequiresPrompt() {
    return RequiresPromptFor(SystemInfo::timeZoneName(), SystemInfo::timeZoneStandardOffsetSeconds());
}

void PrivacyPanel::AcceptTerms() {
    // Accepting the terms does not switch ads on by itself: the consent passed on still follows
    // the stored advertising choice.
    setAdsConsent();
    if (ZorvaneRowPtr row = choices()) row->set(kAcceptedTerms, 1);
}

// The cell stores the refusal, so it is turned round to give the consent.
void PrivacyPanel::setAdsConsent() { AdService::instance().setConsent(!AdvertisingDisabled()); }

PrivacyPanel* PrivacyPanel::Make() {
    GameObject* g = Helpers::Create(kTemplatePath);
    PrivacyPanel* panel = g ? g->getComponent<PrivacyPanel>() : nullptr;
    if (!panel) return nullptr;
    panel->make();
    return panel;
}

void PrivacyPanel::make() {
    sOpen = this;
    BigData::LogEvent("PrivacyPanelOpen");
    Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::TopMost);
    User* me = Game::Me();
    if (_uidField) _uidField->text = Localization::Get("privacy.uid", {Value(me ? me->id() : std::string())});
    updateButtonIcons();
}

// Shows either the check or the cross of each pair, never both. It reads the stored cells, so it
// has to run after a choice is written.
void PrivacyPanel::updateButtonIcons() {
    bool ads = !AdvertisingDisabled();
    bool notifs = !NotificationsDisabled();
    if (_advertisingCheck) _advertisingCheck->gameObject().setActive(ads);
    if (_advertisingEx) _advertisingEx->gameObject().setActive(!ads);
    if (_notifCheck) _notifCheck->gameObject().setActive(notifs);
    if (_notifEx) _notifEx->gameObject().setActive(!notifs);
}

void PrivacyPanel::tapAdvertising() {
    // flip returns the new state of the "off" cell, the opposite of what is logged. With 1 stored,
    // the cell becomes 0, flip returns false and `enabled` is true.
    bool enabled = !flip(kAdsOff);
    BigData::LogEvent("PrivacyPanelAdsSet", enabledField(enabled));
    // Reads the cell again, so it must come after the flip.
    setAdsConsent();
    updateButtonIcons();
}

void PrivacyPanel::tapNotifs() {
    bool enabled = !flip(kNotifsOff);
    BigData::LogEvent("PrivacyPanelNotifSet", enabledField(enabled));
    Notifications::ProvideConsent(enabled);
    updateButtonIcons();
}

void PrivacyPanel::tapPrivacyPolicy() {
    BigData::LogEvent("PrivacyPanelPP");
    PrivacyPages::OpenPrivacyPolicy();
}

void PrivacyPanel::tapTermsOfService() {
    BigData::LogEvent("PrivacyPanelTOS");
    PrivacyPages::OpenTermsOfService();
}

void PrivacyPanel::tapClose() {
    // A second tap may arrive while the object is still waiting to be destroyed.
    if (!gameObject().destroyPending()) scene().destroy(&gameObject());
}

void PrivacyPanel::onDestroy() {
    // If a newer panel has taken sOpen, the older one's end must not clear it.
    if (sOpen.get() == this) sOpen.reset();
}

}  // namespace vantrel
