/*
 * Answers questions about a loot from its row at the time of the call, so a loot without a row
 * gives zero, false or null. Movement follows the row as well: callers first change which platform
 * the row names, then call moveToPlatform to bring the object there.
 */
#include "gameplay/Loot.h"

#include "art/ArtPaths.h"
#include "art/SceneNames.h"
#include "core/Game.h"
#include "engine/anim/Tweens.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/LootManager.h"
#include "gameplay/Mediator.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

void Loot::awake() {
    if (!_model)
        if (Transform* t = transform().find(SceneNames::kModel)) _model = &t->gameObject();
}

int32_t Loot::id() const { return _row ? _row->get<int32_t>("id") : 0; }

int32_t Loot::level() const { return _row ? _row->get<int32_t>("type") : 0; }

TypeRowPtr Loot::type() const { return _row ? _row->type() : nullptr; }

Platform* Loot::platform() const {
    int32_t id = _row ? _row->get<int32_t>("platform") : 0;
    // Zero stands for a loot that is on no platform.
    if (id <= 0) return nullptr;
    auto* pm = Game::Get<PlatformManager>();
    return pm ? pm->getById(id) : nullptr;
}

bool Loot::inCrate() const { return _row && _row->get<bool>("in_crate"); }

bool Loot::willBeRemoved() const { return _row && _row->get<bool>("will_be_removed"); }

float Loot::cps() const {
    if (!_row) return 0.0f;
    // A value on the row itself wins over the one of its level.
    if (_row->has("cps")) return _row->get<float>("cps");
    TypeRowPtr t = type();
    return t ? t->getOrDefault<float>("cps", 0.0f) : 0.0f;
}

void Loot::setDragging(bool d) {
    _dragging = d;
    // A running flight would pull the loot away from the finger. Ending a drag moves nothing; the
    // caller decides where the loot goes.
    if (d) stopMoving();
}

void Loot::setRow(ZorvaneRowPtr row) {
    _row = std::move(row);
    if (inCrate()) showCrate(true);
}

void Loot::showCrate(bool shut) {
    if (_model) _model->transform().setLocalScale(shut ? glm::vec3(0.0f) : glm::vec3(1.0f));
    // The _crate test makes repeated calls harmless: a loot already in its shell does not get a
    // second one.
    if (shut && !_crate) {
        if (GameObject* crate = Helpers::Create(ArtPaths::kCrate)) {
            crate->transform().setParent(&transform(), false);
            crate->transform().setLocalPosition(glm::vec3(0.0f));
            _crate = crate;
        }
    } else if (!shut && _crate) {
        scene().destroy(_crate.get());
        _crate.reset();
    }
}

void Loot::stopMoving() {
    if (_moveTween) _moveTween->kill();
    _moveTween.reset();
}

// The loot may be deleted by the time this returns, so callers that go on using it must check. The
// speed argument is the flight's duration, and an instant placement ignores shake.
void Loot::moveToPlatform(bool instantPlacement, bool shake, float speed, int /*ease*/) {
    Platform* p = platform();
    if (!p) {
        auto* pm = Game::Get<PlatformManager>();
        Platform* free = pm ? pm->nextEmtyPlatofmr() : nullptr;
        if (!free || !Mediator::PlaceLootOnPlatform(*this, *free)) {
            if (auto* lm = Game::Get<LootManager>()) lm->deleteLoot(*this);
            return;
        }
        p = free;
    }
    // A platform located at (2, 1, 0) puts its loot at (2, 1.3, -1).
    glm::vec3 dest = p->physicalLocation() + kOnPlatform;
    // The old flight has to end first, or it would keep pulling towards its former target.
    stopMoving();
    if (instantPlacement) {
        transform().setPosition(dest);
        return;
    }
    _moveTween = Tweens::move(transform(), dest, speed)->setEase(Ease::InQuad);
    if (shake) {
        // The platform may be gone when the flight lands, so the callback holds a Ref and checks
        // it.
        Ref<Platform> landing(p);
        _moveTween->onComplete([landing] {
            if (landing) landing->shake();
        });
    }
}

void Loot::openCrate() {
    if (GameplayHooks::openCrate) GameplayHooks::openCrate(*this);
}

}  // namespace vantrel
