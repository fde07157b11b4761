/*
 * Runs the doubler button as a state machine. dectedState() picks the state from the time left and
 * the ad player's answers; the waiting states call it again when something changes. A tap leads to
 * StateWatching, whose video result goes through afterWatch(), which extends the period if it was
 * earned and then picks the state anew. The end time lives in the user's record, so the states
 * hold no copy of it.
 */
#include "screens/doubler/UIDoubler.h"

#include <cmath>

#include "ads/AdPlayer.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/Tweens.h"
#include "engine/base/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gameplay/GameplayEvents.h"
#include "screens/main/UIMain.h"
#include "store/User.h"
#include "ui/Widgets.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
const bool UIDoubler::kResets = ResetRegistry::add("UIDoubler", [] {
    sSingleton = {};
});

void UIDoubler::Register() {
    Resources::registerTemplate(kTemplatePath, buildUIDoublerLayout);
}

int UIDoubler::TimeLeft() {
    User* me = Game::Me();
    // Without a user the period counts as over.
    if (!me) return -1;
    double until = me->get<double>("double_until");
    // Rounded down, so 0.9 seconds left gives 0 and counts as over, and half a second past the end
    // gives -1.
    return static_cast<int>(std::floor(until - Helpers::UnixSystemTime()));
}

void UIDoubler::awake() {
    MonoStateMachine::awake();
    sSingleton = this;
    dectedState();
}

void UIDoubler::onDestroy() {
    MonoStateMachine::onDestroy();
    // Cleared only if it still points here, so a newer doubler that has already taken the place
    // keeps it.
    if (sSingleton.get() == this) sSingleton.reset();
}

void UIDoubler::dectedState() {
    // The order matters: a running period wins over any video, and availability is asked only once
    // the placement has loaded.
    if (TimeLeft() >= 1) toState<StateActive>();
    else if (!AdPlayer::IsPlacementLoaded(kPlacement)) toState<StatePlacementWaiting>();
    else if (AdPlayer::IsAvailable(kPlacement)) toState<StateNotActive>();
    else toState<StateNotAvailable>();
}

void UIDoubler::tapDouble() {
    // One video at a time: a second tap while it shows must not start (or pay for) another.
    if (std::dynamic_pointer_cast<StateWatching>(state())) return;
    toState<StateWatching>();
}

void UIDoubler::Extend() {
    User* me = Game::Me();
    if (!me) return;
    // Starts from the later of the stored end and now. With now at 1500, a stored end of 1600
    // extends from 1600, while an old end of 1000 extends from 1500, so past time is not counted.
    double until = std::max(me->get<double>("double_until"), Helpers::UnixSystemTime());
    me->defaultRow()->set("double_until", Value(until + Settings::DoublerDuration));
}

void UIDoubler::afterWatch(bool watched) {
    if (watched) Extend();
    // Runs for an unearned video too, as this is the way out of StateWatching; after Extend() it
    // already sees the new end.
    dectedState();
}

// --- states --------------------------------------------------------------------------------

void UIDoubler::StateActive::enter() {
    MonoState::enter();
    show();
}

void UIDoubler::StateActive::onFrame() { show(); }

void UIDoubler::StateActive::show() {
    int left = TimeLeft();
    if (m->_timeLeft) m->_timeLeft->text = Localization::Duration(left, 2);
    // Last, since it may leave this state.
    if (left <= 0) m->dectedState();
}

void UIDoubler::StateNotActive::enter() {
    MonoState::enter();
    Transform* t = transform();
    if (!t) return;
    _s = Tweens::sequence();
    _s->append(Tweens::shakeRotation(*t, 1.0f, {0, 0, 15}, 40, 90, true))->appendInterval(5.0f)->setLoops(-1);
}

void UIDoubler::StateNotActive::exit() {
    MonoState::exit();
    if (_s) _s->kill();
    _s = nullptr;
    // The shake can be stopped mid-swing, so the button is set upright again.
    if (Transform* t = transform()) t->setLocalEulerAngles({0, 0, 0});
}

void UIDoubler::StateNotAvailable::enter() {
    MonoState::enter();
    check();
}

void UIDoubler::StateNotAvailable::check() {
    if (!m) return;
    if (AdPlayer::IsAvailable(kPlacement)) {
        m->dectedState();
        return;
    }
    // Each look schedules the next, and the chain ends when the video becomes available.
    m->waitSeconds(1.0, guarded([this] { check(); }));
}

void UIDoubler::StatePlacementWaiting::enter() {
    MonoState::enter();
    std::weak_ptr<MonoStateBase> weak = weak_from_this();
    _loaded = AdPlayer::OnPlacementLoaded().add([this, weak](int32_t id) {
        // The lock is tested before any member is touched, and it keeps this state alive while
        // dectedState() switches away from it.
        auto self = weak.lock();
        if (self && !exited() && id == kPlacement && m) m->dectedState();
    });
}

void UIDoubler::StatePlacementWaiting::exit() {
    MonoState::exit();
    AdPlayer::OnPlacementLoaded().remove(_loaded);
}

void UIDoubler::StateWatching::enter() {
    MonoState::enter();
    // The callback holds the machine by Ref and captures nothing of this state, so it can still
    // run after the screen is gone.
    Ref<UIDoubler> machine(m);
    auto paid = std::make_shared<bool>(false);
    AdPlayer::Play(kPlacement, [machine, paid](bool watched) {
        // The ad player calls back once; this keeps it so even if it did not.
        if (*paid) return;
        *paid = true;
        if (machine) machine->afterWatch(watched);
        else if (watched) Extend();  // the screen went away while the video showed
    });
}

}  // namespace vantrel
