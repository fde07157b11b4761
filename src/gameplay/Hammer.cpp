/*
 * Keeps a hammer beside one loot and pays a strike on each pass of a looping sequence. HammerFor
 * creates the object, and setLoot then starts the countdown, the sequence and the watch on the
 * row. The time running out, the loot vanishing and the row being deleted all lead to cleanUp,
 * which takes effect once.
 */
#include "gameplay/Hammer.h"

#include "core/Game.h"
#include "engine/anim/Tweens.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Loot.h"
#include "gameplay/PayoutManager.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

Hammer* Hammer::HammerFor(Loot* loot, int combo) {
    if (!loot || loot->destroyPending() || !loot->row() || loot->willBeRemoved()) return nullptr;
    GameObject* g = Helpers::Create(kTemplate);
    if (!g) return nullptr;
    Hammer* h = g->addComponent<Hammer>();
    h->setLoot(*loot, static_cast<float>(combo));
    return h;
}

void Hammer::setLoot(Loot& loot, float duration) {
    transform().setPosition(loot.transform().position() + kOffset);
    _loot = Ref<Loot>(&loot);
    _row = loot.row();
    // The handler captures this, so it must be removed before the hammer dies. The row is held
    // separately from the loot to make that possible even after the loot has gone.
    if (_row) _deleted = _row->onDelete.add([this](ZorvaneRow& row) { lootDeleted(row); });
    transform().setLocalScale(glm::vec3(0.0f));
    Tweens::scale(transform(), 1.0f, kScaleTime);
    // One strike every 0.12 s: raise the head, bring it down, hit.
    _seq = Tweens::sequence();
    _seq->setTarget(&gameObject());
    _seq->append(Tweens::localRotate(transform(), {-25.0f, 45.0f, 0.0f}, 0.1f));
    _seq->append(Tweens::localRotate(transform(), {0.0f, 45.0f, 0.0f}, 0.02f));
    _seq->appendCallback([this] { hit(); });
    _seq->setLoops(-1, LoopType::Restart);
    // A combo of 4 lasts 4 seconds, which at 0.12 s a pass is about 33 strikes.
    _timeLeft = duration;
}

void Hammer::update() {
    if (_cleaned) return;
    Loot* loot = _loot.get();
    if (!loot || loot->destroyPending()) {
        // The loot went without its row saying so: nothing left to strike.
        cleanUp();
        return;
    }
    // Set again each frame so the hammer follows a loot that is dragged or flying.
    transform().setPosition(loot->transform().position() + kOffset);
    _timeLeft -= Time::deltaTime();
    if (_timeLeft <= 0.0f) cleanUp();
}

void Hammer::hit() {
    if (_cleaned) return;
    Loot* loot = _loot.get();
    // A loot in a merge still stands until the merge completes and deletes its row (which
    // sends the hammer away): it pays for every strike until then.
    if (!loot || loot->destroyPending() || !_row) {
        cleanUp();
        return;
    }
    Helpers::Vibrate(HapticTypes::LightImpact);
    Gameplay::PlaySound("ping2");
    if (auto* payout = Game::Get<PayoutManager>())
        payout->hitMe(*loot, Gameplay::DoublerActive() ? 1.0f : 0.5f, PayoutManager::kHitRise);
    ++_strikes;
}

void Hammer::lootDeleted(ZorvaneRow&) { cleanUp(); }

void Hammer::stopListening() {
    if (_row && _deleted) _row->onDelete.remove(_deleted);
    _deleted = {};
    _row = nullptr;
}

void Hammer::cleanUp() {
    if (_cleaned) return;
    // Set first, because the object lives on for the 0.25 s shrink and update and hit must do
    // nothing during it.
    _cleaned = true;
    stopListening();
    if (_seq) _seq->kill();
    _seq = nullptr;
    Ref<GameObject> self(&gameObject());
    Tweens::scale(transform(), 0.0f, kScaleTime)->onComplete([self] {
        if (self) self->scene().destroy(self.get());
    });
}

// Covers an object destroyed without cleanUp: it only stops listening and starts no tween on a
// dying object.
void Hammer::onDestroy() {
    _cleaned = true;
    stopListening();
}

}  // namespace vantrel
