#include "flow/GameWiring.h"

#include <functional>
#include <memory>
#include <string>

#include "ads/AdPlayer.h"
#include "audio/SoundPlayer.h"
#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Resources.h"
#include "flow/Vantrel.h"
#include "gamedata/SettingsBase.h"
#include "gamedata/TypeDataLoader.h"
#include "gameplay/AwaySettlement.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/SleepManager.h"
#include "online/Attribution.h"
#include "online/Authentication.h"
#include "online/BigData.h"
#include "online/BucketTests.h"
#include "online/ErrorReporting.h"
#include "online/Gateway.h"
#include "screens/away/UIAsleep.h"
#include "screens/away/UIAwayPay.h"
#include "screens/doubler/UIDoubler.h"
#include "screens/main/UIMain.h"
#include "screens/notices/UIDiscovery.h"
#include "screens/privacy/PrivacyPanel.h"
#include "screens/privacy/PrivacyPrompt.h"
#include "screens/promo/UICrossPromo.h"
#include "screens/rating/RatingsPanel.h"
#include "screens/shop/ShopButtonDrawer.h"
#include "screens/shop/UIShop.h"
#include "store/User.h"
#include "tutorial/FirstStartTutorial.h"
#include "ui/UIManager.h"
#include "ui/Widgets.h"

namespace vantrel {

namespace {

// The away-pay popup's video is the rewarded ad of its placement.
void wireAwayPayVideo() {
    constexpr int id = UIAwayPay::kPlacement;
    UIAwayPay::sVideoLoaded = [] { return AdPlayer::IsPlacementLoaded(id); };
    UIAwayPay::sVideoAvailable = [] { return AdPlayer::IsAvailable(id); };
    UIAwayPay::sPlayVideo = [](std::function<void(bool)> done) {
        // One answer per play, whatever the service does: the popup doubles at most once.
        auto answered = std::make_shared<bool>(false);
        AdPlayer::Play(id, [done = std::move(done), answered](bool watched) {
            if (*answered) return;
            *answered = true;
            if (done) done(watched);
        });
    };
    // kept across resets: the one forwarding subscription, replaced on each wiring
    static EventHandle forward;
    AdPlayer::OnPlacementLoaded().remove(forward);
    forward = AdPlayer::OnPlacementLoaded().add([](int32_t placement) { UIAwayPay::OnPlacementLoaded().raise(placement); });
}

}  // namespace

// First in the start: the data layer and the online services plugged into their boot steps.
void wireOnlineBoot() {
    TypeDataLoader::SetServerCheck([](const Value& request, TypeDataLoader::ReplyHandler onReply) {
        if (Gateway::Status() != ConnectionStatus::Connected) return false;
        Gateway::Send("session", request, [onReply = std::move(onReply)](const Value& reply) { onReply(reply); });
        return true;
    });
    TypeDataLoader::SetBucketProvider([]() -> std::optional<int32_t> {
        User* me = Game::Me();
        if (!me) return std::nullopt;
        return me->defaultRow()->get<int32_t>("bucket");
    });
    ErrorReporting::SaveFileProvider() = []() -> Value {
        User* me = Game::Me();
        return me ? me->raw() : Value::object();
    };
    Gateway::OnBeforeClose() = [] { BigData::LogSessionEnd(); };
    // While boot waits for the server, on its first connection attempt or for the answer on an
    // open connection, a headless run's clock keeps to the real one, so the connection and the
    // answer can come before the boot's time-out as on a device (a busy machine takes a while
    // to connect even on loopback). Once an attempt has failed (no endpoint answers, or none is
    // reachable) time runs free, so the time-outs keep their exact simulated timing.
    HeadlessBackend::SetRealTimePacing([] {
        if (BootStrap::Threads() == 0 || BootStrap::GatewayThreadEnded()) return false;
        ConnectionStatus status = Gateway::Status();
        return status == ConnectionStatus::Connected ||
               (status == ConnectionStatus::Connecting && Gateway::Failures() == 0);
    });

    auto& s = BootStrap::services();
    s.settingsInitialize = [] { SettingsBase::Initialize(); };
    s.errorReportingInitialize = [] { ErrorReporting::Initialize(); };
    s.authenticationInitialize = [] { Authentication::Initialize(); };
    s.loadFromFile = [] { TypeDataLoader::LoadFromFile(); };
    s.bigDataInitialize = [] { BigData::Initialize(); };
    s.gatewayInitialize = [](BootStrap::Callback cb) { Gateway::Initialize(std::move(cb)); };
    // The terms: accepted when the player's "accepted_terms" is 1. The privacy screens
    // (wireGame, below) replace these and add the time-zone rule and the prompt; without
    // them no prompt is required, so boot records the acceptance itself.
    s.acceptedTerms = [] {
        User* me = Game::Me();
        return me && me->defaultRow()->get<int32_t>("accepted_terms") == 1;
    };
    s.acceptTerms = [] {
        if (User* me = Game::Me()) me->defaultRow()->set("accepted_terms", 1);
    };
    s.updateFromServer = [](std::function<void(bool)> cb) { TypeDataLoader::UpdateFromServer(std::move(cb)); };
    s.attributionInitialize = [] { Attribution::Initialize(); };
    s.bucketTestsInitialize = [] { BucketTests::Initialize(); };
    s.applyMasks = [] { TypeDataLoader::ApplyMasks(); };
    s.notificationsInitialize = [] { Notifications::Initialize(); };
}

// Then, as the main scene is built and before the hub starts the boot: the screens.
void wireGame(bool playTutorial) {
    // The boot asks the privacy screens about the terms and the prompt, and brings the ads up
    // once they know the consent; the outside services ask them about the player's choices.
    BootStrap::Services& boot = BootStrap::services();
    boot.acceptedTerms = [] { return PrivacyPanel::AcceptedTerms(); };
    boot.requiresPrompt = [] { return PrivacyPanel::RequiresPrompt(); };
    boot.acceptTerms = [] { PrivacyPanel::AcceptTerms(); };
    boot.showPrompt = [](BootStrap::Callback done) { PrivacyPrompt::Make(std::move(done)); };
    // The desktop ad service keeps nothing between runs: it learns the consent at every start,
    // before the ad player comes up.
    boot.adPlayer = [] {
        PrivacyPanel::setAdsConsent();
        AdPlayer::Initialize();
    };
    Attribution::AdvertisingDisabled = [] { return PrivacyPanel::AdvertisingDisabled(); };
    Notifications::NotificationsDisabled = [] { return PrivacyPanel::NotificationsDisabled(); };

    // The main screen, built by the interface manager, and what its buttons open.
    UIManager::sMakeMainScreen = [] {
        UIMain* ui = UIMain::Make();
        return ui ? &ui->gameObject() : nullptr;
    };
    UIMain::sMakeShop = []() -> GameObject* {
        UIShop* shop = UIShop::Make();
        return shop ? &shop->gameObject() : nullptr;
    };
    UIMain::sAttachShopButton = [](GameObject& button) {
        if (!button.getComponent<ShopButtonDrawer>()) button.addComponent<ShopButtonDrawer>();
    };
    UIMain::sBuildDoubler = [](GameObject& place) {
        if (GameObject* go = Resources::instantiate(UIDoubler::kTemplatePath, &place.transform()))
            Widgets::fill(go->rectTransform());
    };
    UIMain::sBuildCrossPromo = [](GameObject& place) { UICrossPromo::Make(&place.transform()); };
    UIMain::sOpenPrivacyPanel = [] {
        if (!PrivacyPanel::Open()) PrivacyPanel::Make();
    };
    UIShop::sRatingPrompt = [] { RatingsPanel::Prompt(); };

    // Gameplay asks the screens: the doubler, a new level's discovery, the sounds.
    GameplayHooks::doublerActive = [] { return UIDoubler::DoublerActive(); };
    GameplayHooks::showDiscovery = [](int level, std::function<void()> closed) {
        UIDiscovery::Make(level, std::move(closed));
    };
    GameplayHooks::playSound = [](const std::string& name, float volume, float pitch) {
        if (SoundPlayer::Singleton()) SoundPlayer::PlaySound(name, volume, pitch);
    };

    // Time away: the popup that pays it, its video, and the sleep overlay.
    AwaySettlement::sShowAwayPay = [](double earnings) { UIAwayPay::AwayPayShower::Show(earnings); };
    wireAwayPayVideo();
    SleepManager::sShowAsleep = []() -> std::function<void()> {
        Ref<UIAsleep> overlay(UIAsleep::Make());
        return [overlay] {
            if (overlay) overlay->cleanUp();
        };
    };

    // The flow's last load: the guided tutorial of a first start. The flow marks the record
    // before it builds the tutorial, so building nothing skips it for good.
    Vantrel::sBuildTutorial = playTutorial ? std::function<void()>(FirstStartTutorial::Play) : [] {};
}

}  // namespace vantrel
