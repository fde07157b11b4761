/*
 * Shows one platform's row on the play field. Setting a row subscribes to its updates, and each
 * update refreshes the sparkles and the level label from the loot the row names. That loot is
 * looked up by id on every use instead of being kept, so a changed link is followed at once.
 */
#include "gameplay/Platform.h"

#include <algorithm>

#include "art/SceneNames.h"
#include "core/Game.h"
#include "engine/anim/Tweens.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextMesh.h"
#include "gameplay/Loot.h"
#include "gameplay/LootManager.h"
#include "store/User.h"
#include "ui/TextTween.h"

namespace vantrel {

namespace {
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 0.92f, 0.016f, 1.0f};
}  // namespace

void Platform::awake() {
    if (!_shaker)
        if (Transform* t = transform().find(SceneNames::kShaker)) _shaker = &t->gameObject();
    if (!_upgrade) {
        Transform* label = transform().find("shaker/upgrade");
        if (!label) label = transform().find(SceneNames::kUpgrade);
        if (label) _upgrade = label->gameObject().getComponent<TextMesh>();
    }
    if (!_payoutParticles)
        if (Transform* t = transform().find(SceneNames::kPayoutParticles)) _payoutParticles = &t->gameObject();
    // Blanks what the template shows. A row has to be set after this, or its label would stay
    // blank until the next row update.
    if (_upgrade) _upgrade->text = "";
    particles(false);
}

void Platform::onDestroy() { detachRow(); }

// The row's handler captures this component, so it must be removed before the component goes away
// or takes another row.
void Platform::detachRow() {
    if (_row && _rowHandle) _row->onUpdate.remove(_rowHandle);
    _rowHandle = {};
}

int32_t Platform::id() const { return _row ? _row->get<int32_t>("id") : 0; }

TypeRowPtr Platform::type() const { return _row ? _row->type() : nullptr; }

int32_t Platform::typeId() const { return _row ? _row->get<int32_t>("type") : 0; }

float Platform::cpsMultiplier() const {
    TypeRowPtr t = type();
    return t ? t->getOrDefault<float>("cps_multiplier", 0.0f) : 0.0f;
}

int32_t Platform::lootId() const { return _row ? _row->get<int32_t>("loot") : 0; }

ZorvaneRowPtr Platform::lootRow() const {
    int32_t id = lootId();
    User* me = Game::Me();
    if (id <= 0 || !me) return nullptr;
    // A lookup that creates nothing: a platform pointing at a deleted loot reads as empty.
    return me->loots().findByKey(std::to_string(id));
}

Loot* Platform::loot() const {
    int32_t id = lootId();
    if (id <= 0) return nullptr;
    auto* lm = Game::Get<LootManager>();
    return lm ? lm->getById(id) : nullptr;
}

void Platform::setRow(ZorvaneRowPtr row, int /*listIndex*/) {
    // Must come before the assignment, since the handler is removed from the row still held in
    // `_row`.
    detachRow();
    _row = std::move(row);
    if (!_row) return;
    _rowHandle = _row->onUpdate.add([this](ZorvaneRow& r) { rowUpdate(r); });
    // The handler hears later changes only, so the current content is shown by hand. A null row
    // returns earlier and leaves the visuals as they were.
    rowUpdate(*_row);
}

void Platform::rowUpdate(ZorvaneRow&) {
    particles(lootRow() != nullptr);
    updateUpgradeText();
}

void Platform::particles(bool enabled) {
    if (!_payoutParticles) return;
    for (ParticleSystem* ps : _payoutParticles->getComponentsInChildren<ParticleSystem>(true)) {
        ps->emission.enabled = enabled;
        // Row updates can come while the sparkles already run; the check keeps them from being
        // started again.
        if (enabled && !ps->isPlaying()) ps->play(false);
    }
}

glm::vec4 Platform::LevelColor(int level, int topLevel) {
    // Level 10 of 40 gives 0.25, a quarter of the way to yellow. Without a top level the result is
    // white, which also avoids dividing by zero.
    float t = topLevel > 0 ? std::clamp(static_cast<float>(level) / static_cast<float>(topLevel), 0.0f, 1.0f) : 0.0f;
    return kWhite * (1.0f - t) + kYellow * t;
}

void Platform::updateUpgradeText() {
    if (!_upgrade) return;
    ZorvaneRowPtr loot = lootRow();
    if (!loot) {
        _upgrade->text = "";
        return;
    }
    // Tested before the level is read, so a crate hides it. The colour is set too, because the
    // label may still carry an earlier level's tint.
    if (loot->get<bool>("in_crate")) {
        _upgrade->text = "?";
        _upgrade->color = kWhite;
        return;
    }
    int32_t level = loot->get<int32_t>("type");
    _upgrade->text = formatNumber(level, "N0");
    _upgrade->color = LevelColor(level, LootManager::TopLevel());
}

void Platform::shake() {
    if (!_shaker) return;
    // A shake still running first settles at rest, so the next one shakes about the right point.
    if (_shakeTween) _shakeTween->kill(true);
    _shakeTween = Tweens::shakeLocalPosition(_shaker->transform(), kShakeTime, glm::vec3(0.05f), 50, 90, false, true);
}

void Platform::moveToPhysicalLocation(glm::vec3 position) {
    // Holds the destination at once, while the object takes kMoveTime to get there. A running move
    // is dropped where it is, and the new one starts from that point.
    _physicalLocation = position;
    if (_moveTween) _moveTween->kill();
    _moveTween = Tweens::move(transform(), position, kMoveTime)->setEase(Ease::OutQuad);
}

ParticleSystem* Platform::blast() const {
    Transform* t = transform().find("blast");
    return t ? t->gameObject().getComponent<ParticleSystem>() : nullptr;
}

}  // namespace vantrel
