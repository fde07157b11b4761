/*
 * Counts merges that follow each other quickly and rewards a long enough run. The machine goes
 * from StateWaiting, until the interface exists, to StateNoCombo; a merge starts StateComboActive,
 * and when merges stop it goes to StateRewarding or straight back to StateNoCombo. The states
 * share the combo text and its home position through the machine. Each state that listens to
 * merges stops listening in its exit.
 */
#include "gameplay/ComboBuilder.h"

#include <string>

#include "art/SceneNames.h"
#include "core/Game.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/Tweens.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceTweens.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Hammer.h"
#include "gameplay/Loot.h"
#include "gameplay/LootManager.h"
#include "ui/CanvasManager.h"
#include "ui/UIManager.h"

namespace vantrel {

namespace {

void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

EventHandle listenToMerges(std::function<void(Loot&)> fn) {
    auto* lm = Game::Get<LootManager>();
    return lm ? lm->onMerge.add(std::move(fn)) : EventHandle{};
}

// The manager is looked up again rather than remembered, so this does nothing when there is none
// by the time a state exits.
void stopListening(EventHandle h) {
    if (auto* lm = Game::Get<LootManager>()) lm->onMerge.remove(h);
}

}  // namespace

void ComboBuilder::awake() {
    MonoStateMachine::awake();
    toState<StateWaiting>();
}

void ComboBuilder::putTextHome() {
    Text* t = _comboText.get();
    RectTransform* rt = t ? t->rectTransform() : nullptr;
    if (!rt) return;
    rt->anchoredPosition = _textHome;
    RectLayout::place(*rt);
}

// Reaches only a running combo; in any other state the call is dropped and not remembered for the
// next combo.
void ComboBuilder::pause(bool b) {
    if (auto active = std::dynamic_pointer_cast<StateComboActive>(state())) active->pause(b);
}

int32_t ComboBuilder::combo() const {
    auto active = std::dynamic_pointer_cast<StateComboActive>(state());
    return active ? active->combo() : 0;
}

bool ComboBuilder::rewarding() const { return std::dynamic_pointer_cast<StateRewarding>(state()) != nullptr; }

void ComboBuilder::StateWaiting::enter() {
    MonoState::enter();
    if (auto* ui = Game::Get<UIManager>()) _ui = ui->onUICreated.add(guarded([this] { uiCreated(); }));
}

void ComboBuilder::StateWaiting::exit() {
    MonoState::exit();
    if (auto* ui = Game::Get<UIManager>()) ui->onUICreated.remove(_ui);
}

// The home position is recorded here, before any show can move the text. A missing text doesn't
// stop the machine: combos are still counted and rewarded, only not shown.
void ComboBuilder::StateWaiting::uiCreated() {
    if (GameObject* g = m->scene().find(SceneNames::kComboText)) {
        m->_comboText = g->getComponent<Text>();
        if (RectTransform* rt = g->rectTransform()) m->_textHome = rt->anchoredPosition;
    }
    if (Text* t = m->_comboText.get()) {
        // The font size is the animation: the text may grow past its box, centred on it.
        t->resizeTextForBestFit = false;
        t->horizontalOverflow = HorizontalWrapMode::Overflow;
        t->verticalOverflow = VerticalWrapMode::Overflow;
        t->alignment = TextAnchor::MiddleCenter;
    }
    setText(m->_comboText.get(), "");
    toState<StateNoCombo>();
}

void ComboBuilder::StateNoCombo::enter() {
    MonoState::enter();
    setText(m->_comboText.get(), "");
    // The handler holds the state by shared pointer, so the state outlives its own exit while the
    // handler is running. The exited check ignores a merge that arrives after the state was left.
    _merge = listenToMerges([self = std::static_pointer_cast<StateNoCombo>(shared_from_this())](Loot& loot) {
        if (self->exited()) return;
        if (auto active = self->toState<StateComboActive>()) active->with(loot);
    });
}

void ComboBuilder::StateNoCombo::exit() {
    MonoState::exit();
    stopListening(_merge);
}

void ComboBuilder::StateComboActive::enter() {
    MonoState::enter();
    // The merge that led here is the first of the combo; with() then supplies its loot, as enter
    // takes no arguments.
    _combo = 1;
    Gameplay::PlaySound("goodJob1", 1.0f, 1.0f);
    _merge = listenToMerges([self = std::static_pointer_cast<StateComboActive>(shared_from_this())](Loot& loot) {
        if (!self->exited()) self->onMerge(loot);
    });
    if (Text* t = m->_comboText.get()) t->fontSize = kBaseFontSize;
}

void ComboBuilder::StateComboActive::with(Loot& first) { _lastLoot = Ref<Loot>(&first); }

void ComboBuilder::StateComboActive::exit() {
    MonoState::exit();
    stopListening(_merge);
}

// Each merge restarts the gap and raises pitch and text size. At a combo of 4 the pitch is 1 +
// 4/20 = 1.2, and a shown text swells to 120 and settles at 110.
void ComboBuilder::StateComboActive::onMerge(Loot& loot) {
    _gap = 0.0f;
    _combo += 1;
    Gameplay::PlaySound("goodJob1", 1.0f, 1.0f + static_cast<float>(_combo) / 20.0f);
    if (_combo >= Settings::ComboMin) {
        if (Text* t = m->_comboText.get()) {
            t->text = "x" + std::to_string(_combo);
            float c = static_cast<float>(_combo);
            auto pulse = Tweens::sequence();
            pulse->setTarget(t);
            pulse->append(Tweens::fontSize(*t, 5.0f * c + 100.0f, 0.25f));
            pulse->append(Tweens::fontSize(*t, 5.0f * c + 90.0f, 0.25f));
        }
    }
    _lastLoot = Ref<Loot>(&loot);
}

// The gap grows only while nothing holds a pause. A gap of exactly ComboEndTime still keeps the
// combo alive.
void ComboBuilder::StateComboActive::onFrame() {
    if (_paused == 0) _gap += Time::deltaTime();
    if (_gap <= Settings::ComboEndTime) return;
    if (_combo < Settings::ComboMin) {
        toState<StateNoCombo>();
        return;
    }
    // Copied out before the switch, since this state has already been left when with() runs.
    int32_t combo = _combo;
    Ref<Loot> last = _lastLoot;
    if (auto r = toState<StateRewarding>()) r->with(combo, last);
}

// Pauses nest: two calls with true need two with false before the gap runs again. A surplus false
// is ignored, so the count never drops below zero.
void ComboBuilder::StateComboActive::pause(bool b) {
    if (b) ++_paused;
    else if (_paused > 0) --_paused;
}

void ComboBuilder::StateRewarding::with(int32_t combo, Ref<Loot> lastLoot) {
    if (Text* t = m->_comboText.get()) {
        Transform& tt = t->transform();
        // Back to where the layout has it now, whatever the screen did since the text was made.
        m->putTextHome();
        // Read only after putTextHome, as this is where the last tween returns the text. It is a
        // local position, while the move to the centre works in world space.
        const glm::vec3 home = tt.localPosition();
        // The middle of the screen, on the text's own plane.
        glm::vec3 centre = tt.position();
        if (Canvas* root = CanvasManager::RootCanvas()) {
            glm::vec3 c = root->transform().position();
            centre = {c.x, c.y, centre.z};
        }
        t->text += "\n" + Localization::Get("combo.shout");
        auto s = Tweens::sequence();
        s->setTarget(t);
        s->append(Tweens::move(tt, centre, 0.1f));
        s->join(Tweens::fontSize(*t, 200.0f, 0.1f));
        s->appendCallback([] { Gameplay::PlaySound("explode", 1.0f, 1.0f); });
        s->appendInterval(0.25f);
        // Four beats of 0.1 seconds. The whole show adds up to 0.1 + 0.25 + 0.4 + 0.25 + 0.1 = 1.1
        // seconds.
        for (float size : {220.0f, 200.0f, 220.0f, 200.0f}) s->append(Tweens::fontSize(*t, size, 0.1f));
        s->appendInterval(0.25f);
        s->append(Tweens::fontSize(*t, kBaseFontSize, 0.1f));
        s->join(Tweens::localMove(tt, home, 0.1f));
        _show = s;
    }
    // The reward is game logic: it waits on the machine, not on the show.
    m->waitSeconds(kShowTime, guarded([this, combo, lastLoot] {
        // The loot is resolved only now, after the wait, not when the combo ended.
        Hammer::HammerFor(lastLoot.get(), combo);
        toState<StateNoCombo>();
    }));
}

void ComboBuilder::StateRewarding::exit() {
    MonoState::exit();
    // A show cut short leaves the text at rest.
    if (_show && _show->isActive()) _show->kill(true);
    // Comes after the kill, so that no tween can move the text away again.
    m->putTextHome();
}

}  // namespace vantrel
