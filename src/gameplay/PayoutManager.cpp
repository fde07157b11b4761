/*
 * Turns the loot standing on platforms into coins and keeps the income figure in step with it.
 * Loading goes from waiting through syncing, which settles the time away, to the active state,
 * whose frame countdown starts a payout round; falling asleep stops that countdown, and waking
 * passes through syncing again. Automatic rounds reach the loot through delayed hits, and a direct
 * hit ends in the same payment, bounce and label. The labels come from a pool that the end of each
 * animation refills.
 */
#include "gameplay/PayoutManager.h"

#include <cmath>

#include "art/ArtPaths.h"
#include "art/SceneNames.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/Engine.h"
#include "engine/anim/Tweens.h"
#include "engine/base/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextMesh.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gameplay/Coins.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Loot.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "store/User.h"
#include "ui/SceneHelpers.h"
#include "ui/TextTween.h"

namespace vantrel {

namespace {

TextTween* findCpsText() {
    GameObject* g = Engine::instance().scene().find(SceneNames::kCpsText);
    return g ? g->getComponent<TextTween>() : nullptr;
}

}  // namespace

void PayoutManager::awake() {
    MonoStateMachine::awake();
    toState<StateWaiting>();
}

void PayoutManager::ParentState::enter() {
    MonoState::enter();
    _cpsText = findCpsText();
}

// Sums loot rate times platform multiplier: a loot of 5 on a multiplier of 2 adds 10, while a
// platform with multiplier 0 is skipped.
float PayoutManager::ParentState::updateCPS() {
    float sum = 0.0f;
    if (User* me = Game::Me()) {
        ZorvaneRowSet& loots = me->loots();
        for (const ZorvaneRowPtr& platform : me->platforms()) {
            int32_t lootId = platform->get<int32_t>("loot");
            if (lootId == 0) continue;
            TypeRowPtr type = platform->type();
            float multiplier = type ? type->getOrDefault<float>("cps_multiplier", 0.0f) : 0.0f;
            if (multiplier <= 0.0f) continue;
            // A lookup that creates nothing: a link to a deleted loot adds nothing.
            ZorvaneRowPtr loot = loots.findByKey(std::to_string(lootId));
            if (!loot) continue;
            TypeRowPtr lootType = loot->type();
            // The rate is read only when the loot's row or its type has one; otherwise the loot
            // counts as 0.
            float cps = loot->has("cps") || (lootType && lootType->has("cps")) ? loot->get<float>("cps") : 0.0f;
            sum += cps * multiplier;
        }
    }
    _cps = sum;
    // The figure on screen is what the board earns now: while the doubler runs, payouts come
    // twice as often. `_cps` itself stays the plain rate (away pay settles without the doubler).
    _shownDoubled = Gameplay::DoublerActive();
    // The text may not have been in the scene when the state was entered, so an empty reference is
    // looked up again.
    if (!_cpsText) _cpsText = findCpsText();
    if (_cpsText) _cpsText->setValue(_shownDoubled ? _cps * 2.0f : _cps, TextTween::AnimationMode::Default, nullptr);
    return _cps;
}

// Recomputes on every call, and so also refreshes the figure on screen. StateWaiting is no
// ParentState, hence 0 before loading.
float PayoutManager::cps() {
    auto parent = std::dynamic_pointer_cast<ParentState>(state());
    return parent ? parent->updateCPS() : 0.0f;
}

// In any state but StateWaiting the call does nothing, and the callback is dropped without being
// run.
void PayoutManager::load(std::function<void()> callback) {
    if (!std::dynamic_pointer_cast<StateWaiting>(state())) return;
    if (auto syncing = toState<StateSyncing>()) syncing->with(std::move(callback));
}

// The rate has to be computed first, because settleAway receives it. The callback comes last,
// after the change to StateActive has been requested.
void PayoutManager::StateSyncing::with(std::function<void()> callback) {
    updateCPS();
    if (GameplayHooks::settleAway) GameplayHooks::settleAway(_cps);
    toState<StateActive>();
    if (callback) callback();
}

void PayoutManager::StateActive::enter() {
    ParentState::enter();
    _nextPayout = Settings::PlatformPayoutInterval;
    _asleep = GameplayHooks::onFellAsleep.add(guarded([this] { toState<StateAsleep>(); }));
    if (User* me = Game::Me()) _platforms = me->platforms().onUpdate.add([this](ZorvaneRow&) { updateCPS(); });
}

void PayoutManager::StateActive::exit() {
    ParentState::exit();
    GameplayHooks::onFellAsleep.remove(_asleep);
    if (User* me = Game::Me(); me && _platforms) me->platforms().onUpdate.remove(_platforms);
}

void PayoutManager::StateActive::onFrame() {
    float dt = Time::deltaTime();
    _nextPayout -= dt;
    // The doubler runs the countdown at double speed.
    bool doubled = Gameplay::DoublerActive();
    if (doubled) _nextPayout -= dt;
    // Refreshes the figure on the frame the doubler starts or ends, as no platform row need change
    // then.
    if (doubled != _shownDoubled) updateCPS();
    if (_nextPayout > 0.0f) return;
    float interval = Settings::PlatformPayoutInterval;
    // Adding the interval, instead of resetting to it, keeps the overshoot: at -0.02 with an
    // interval of 10 the next round is 9.98 away. A frame longer than the interval still starts
    // one round; the rest follows on the next frames.
    _nextPayout += interval;
    if (auto* pm = Game::Get<PlatformManager>()) {
        // The index counts platforms that don't pay too, so a platform's delay depends on its
        // place in the list: index 2 is hit after 0.5 s. The interval is passed as the multiplier,
        // so one hit covers that many seconds of the loot's rate.
        std::vector<Platform*> list = pm->platforms();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->pays()) m->delayedHitMe(*list[i], static_cast<int>(i), interval);
    }
    if (User* me = Game::Me()) me->defaultRow()->set("paid_until", Helpers::UnixSystemTime());
}

// This state has no countdown of its own. Waking goes through StateSyncing, so the time asleep is
// handed to settleAway before StateActive starts a full interval.
void PayoutManager::StateAsleep::enter() {
    ParentState::enter();
    _awaken = GameplayHooks::onAwaken.add(guarded([this] {
        if (auto syncing = toState<StateSyncing>()) syncing->with(nullptr);
    }));
}

void PayoutManager::StateAsleep::exit() {
    ParentState::exit();
    GameplayHooks::onAwaken.remove(_awaken);
}

void PayoutManager::delayedHitMe(Platform& platform, int index, float multiplier) {
    // The wait can outlast the platform or the manager, so both are held as references and tested
    // when it ends. The loot is looked up only then, so whichever loot stands there at that moment
    // is paid.
    Ref<Platform> target(&platform);
    Ref<PayoutManager> self(this);
    waitSeconds(static_cast<float>(index) * kRippleStep, [self, target, multiplier] {
        if (!self || !target || !target->lootRow()) return;
        Loot* loot = target->loot();
        if (!loot) return;
        Gameplay::PlaySound("coin8", 0.25f, 1.0f);
        self->hitMe(*loot, multiplier, kHitRise);
    });
}

// Rounds down: a rate of 1.5 times 5 pays 7, and a product below 1 pays 0 but still shows a label.
// The coins are added before the animation is built, so payment doesn't wait for it.
double PayoutManager::hitMe(Loot& loot, float multiplier, float rise) {
    double payout = std::floor(static_cast<double>(loot.cps() * multiplier));
    Coins::add(payout);

    GameObject* label = takeLabel();
    std::string text = Localization::Amount(payout);
    if (auto* mesh = label->getComponent<TextMesh>()) mesh->text = text;
    Transform& lt = label->transform();
    lt.setLocalScale(glm::vec3(0.0f));
    lt.setPosition(loot.transform().position() + glm::vec3(-0.1f * static_cast<float>(text.size()), 0.2f, -5.0f));

    Platform* platform = loot.platform();
    // The loot and its platform shrink, hold and spring back by 0.3 s, when the blast plays. The
    // label then grows, rises, holds and shrinks, and returns to the pool at 1.25 s. Without a
    // platform only the loot bounces and no blast plays.
    auto s = Tweens::sequence();
    s->append(Tweens::scale(loot.transform(), 0.8f, 0.1f));
    if (platform) s->join(Tweens::scale(platform->transform(), 0.8f, 0.1f));
    s->appendInterval(0.1f);
    s->append(Tweens::scale(loot.transform(), 1.0f, 0.1f)->setEase(Ease::OutBack));
    if (platform) s->join(Tweens::scale(platform->transform(), 1.0f, 0.1f)->setEase(Ease::OutBack));
    Ref<Platform> blastAt(platform);
    s->appendCallback([blastAt] {
        if (!blastAt) return;
        if (ParticleSystem* blast = blastAt->blast()) blast->play();
    });
    s->append(Tweens::scale(lt, 1.0f, 0.1f)->setEase(Ease::OutBack));
    s->append(Tweens::localMoveY(lt, rise, 0.25f)->setEase(Ease::OutBack)->setRelative(true));
    s->appendInterval(0.5f);
    s->append(Tweens::scale(lt, 0.0f, 0.1f));
    Ref<PayoutManager> self(this);
    Ref<GameObject> labelRef(label);
    s->appendCallback([self, labelRef] {
        if (self && labelRef) self->returnLabel(labelRef.get());
    });

    onHit.raise(loot, payout);
    return payout;
}

GameObject* PayoutManager::takeLabel() {
    // Pooled labels may have been destroyed meanwhile; those are discarded until a live one turns
    // up.
    while (!_risingText.empty()) {
        Ref<GameObject> label = _risingText.back();
        _risingText.pop_back();
        if (label) {
            label->setActive(true);
            return label.get();
        }
    }
    GameObject* label = Helpers::Create(ArtPaths::kRisingText);
    if (!label) {
        label = scene().createObject("risingText");
        label->addComponent<TextMesh>();
    }
    // Counts new labels only; reusing one from the pool leaves the number alone.
    ++_labelsMade;
    return label;
}

void PayoutManager::returnLabel(GameObject* label) {
    label->setActive(false);
    _risingText.emplace_back(label);
}

}  // namespace vantrel
