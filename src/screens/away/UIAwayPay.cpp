/*
 * Shows the player what was earned while away and pays it. A shower opens the popup at once, or
 * first waits for the video placement to load or a time-out to pass. The earnings are credited as
 * the popup is made, before any button is tapped, so closing it by any route loses nothing. A
 * watched video then pays the same amount once more. The video hooks are class-wide and may be
 * unset, and each use allows for that.
 */
#include "screens/away/UIAwayPay.h"

#include <algorithm>

#include "core/Game.h"
#include "engine/anim/Tweens.h"
#include "engine/base/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/AwaySettlement.h"
#include "gameplay/Coins.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/SleepManager.h"
#include "ui/SceneHelpers.h"
#include "ui/TextTween.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kUIAwayPayResets = ResetRegistry::add("UIAwayPay", [] {
    UIAwayPay::ResetStatics();
});

namespace {

// An unset hook counts as loaded, so the popup does not wait for a video nobody will load. In
// videoAvailable() an unset hook means no, which hides the double button.
bool videoLoaded() { return !UIAwayPay::sVideoLoaded || UIAwayPay::sVideoLoaded(); }
bool videoAvailable() { return UIAwayPay::sVideoAvailable && UIAwayPay::sVideoAvailable(); }

void credit(double coins) { Coins::add(coins); }

}  // namespace

std::shared_ptr<UIAwayPay::AwayPayShower> UIAwayPay::AwayPayShower::Show(double earnings) {
    // The shared_ptr must own the object before wait() runs, because wait() calls
    // shared_from_this().
    std::shared_ptr<AwayPayShower> s(new AwayPayShower(earnings));
    if (videoLoaded()) s->open();
    else s->wait();
    return s;
}

void UIAwayPay::AwayPayShower::wait() {
    // The listener and the time-out each keep the shower alive; whichever comes first opens.
    auto self = shared_from_this();
    _loaded = sOnPlacementLoaded.add([self](int id) {
        if (id == kPlacement) self->open();
    });
    // Without a Game there is no time-out to fall back on, so the popup opens immediately.
    if (Game* hub = Game::Singleton()) hub->DelayedCallback([self] { self->open(); }, kVideoWait);
    else open();
}

void UIAwayPay::AwayPayShower::open() {
    // Both the listener and the time-out can get here. A second pass would make another popup and
    // pay the earnings again.
    if (_shown) return;
    _shown = true;
    // Removing the listener also ends its hold on the shower. The handle is unset when Show()
    // opened directly.
    if (_loaded) sOnPlacementLoaded.remove(_loaded);
    _loaded = {};
    Make(_earnings);
}

UIAwayPay* UIAwayPay::Make(double earnings) {
    GameObject* g = Helpers::Create(kTemplate);
    UIAwayPay* popup = g ? g->getComponent<UIAwayPay>() : nullptr;
    if (!popup) {
        // Without its layout the coins are still the player's.
        credit(earnings);
        return nullptr;
    }
    popup->make(earnings);
    return popup;
}

void UIAwayPay::awake() {
    if (auto* b = _buttonDouble ? _buttonDouble->getComponent<Button>() : nullptr) b->onClick += [this] { tapDouble(); };
    if (auto* b = _buttonCollect ? _buttonCollect->getComponent<Button>() : nullptr)
        b->onClick += [this] { tapClose(); };
}

// Keeps the coin and the counting amount centred as one group in their well.
void UIAwayPay::update() {
    // Runs on every update because the group's width changes while the amount counts up. For a
    // text 200 wide the group is 170 + 24 + 200 = 394, so left is -197, the coin's centre -112 and
    // the text's centre 97. Text wider than 480 is placed as if it were 480.
    Text* amount = _earnings ? _earnings->getComponent<Text>() : nullptr;
    Transform* coin = transform().find("Panel/Well/Coin");
    RectTransform* rt = amount ? amount->rectTransform() : nullptr;
    if (!rt || !coin || !coin->gameObject().rectTransform()) return;
    constexpr float kCoin = 170.0f, kGap = 24.0f, kMaxText = 480.0f;
    float width = std::min(amount->preferredWidth(), kMaxText);
    float left = -(kCoin + kGap + width) * 0.5f;
    coin->gameObject().rectTransform()->anchoredPosition = {left + kCoin * 0.5f, 0.0f};
    rt->anchoredPosition = {left + kCoin + kGap + width * 0.5f, 0.0f};
    rt->sizeDelta = {width + 8.0f, rt->sizeDelta.y};
}

void UIAwayPay::make(double earnings) {
    Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::Modal);
    // The panel pops in.
    if (Transform* panel = transform().find("Panel")) {
        panel->setLocalScale(glm::vec3(0.6f));
        Tweens::scale(*panel, 1.0f, 0.3f)->setEase(Ease::OutBack);
    }
    _paid = earnings;
    // The full double is credited; the cast to float below affects only the number on show.
    credit(_paid);
    if (_earnings) _earnings->setValue(static_cast<float>(_paid), TextTween::AnimationMode::Always);
    // Falling asleep closes the popup as a tap on collect would.
    if (auto* sm = Game::Get<SleepManager>()) {
        _asleep = sm->onFellAsleep.add([self = Ref<UIAwayPay>(this)] {
            if (self) self->tapClose();
        });
        _listening = true;
    }
    Gameplay::PlaySound("veryGoodJob2");
    // Exactly one of the two buttons is offered: double when a video can play, otherwise collect.
    bool video = videoAvailable();
    if (_buttonDouble) _buttonDouble->setActive(video);
    if (_buttonCollect) _buttonCollect->setActive(!video);
}

void UIAwayPay::tapDouble() {
    if (!sPlayVideo) {
        tapClose();
        return;
    }
    // The popup may be gone when the video ends; the second payment does not need it.
    double paid = _paid;
    Ref<UIAwayPay> self(this);
    sPlayVideo([self, paid](bool watched) {
        if (self) self->afterDouble(watched);
        else if (watched) credit(paid);
    });
}

void UIAwayPay::afterDouble(bool watched) {
    // The second payment: with 500 earned, make() has already credited 500, and a watched video
    // brings the total to 1000. An unwatched one leaves it at 500.
    if (watched) credit(_paid);
    tapClose();
}

void UIAwayPay::tapClose() {
    // A tap, falling asleep and the end of a video can all lead here, so a popup already on its
    // way out is left alone.
    if (!gameObject().destroyPending()) scene().destroy(&gameObject());
}

void UIAwayPay::onDestroy() {
    if (!_listening) return;
    // The sleep manager may already be gone, and then there is no listener left to remove.
    if (auto* sm = Game::Get<SleepManager>()) sm->onFellAsleep.remove(_asleep);
    _listening = false;
}

void UIAwayPay::Install() {
    registerLayout();
}

void UIAwayPay::ResetStatics() {
    sVideoLoaded = nullptr;
    sVideoAvailable = nullptr;
    sPlayVideo = nullptr;
    // This also drops the listener of a shower still waiting, which then opens only through its
    // time-out.
    sOnPlacementLoaded.clear();
}

}  // namespace vantrel
