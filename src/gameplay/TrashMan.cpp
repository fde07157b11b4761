/*
 * Shows a can for the length of a loot drag and deletes loot handed to trash(). The first state
 * waits for the UI, then StateHidden and StateVisible alternate on the touch manager's drag begin
 * and end events. While visible, each drag position is turned into a ray against the can's layer,
 * and the result is kept for over(). The icon's root sets the place in the world, while the slide
 * and the swell act on its first child.
 */
#include "gameplay/TrashMan.h"

#include "art/ArtObjects.h"
#include "art/ArtPaths.h"
#include "art/SceneNames.h"
#include "core/Game.h"
#include "engine/anim/Tweens.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISprites.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Loot.h"
#include "gameplay/LootManager.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/VantrelTouchManager.h"
#include "ui/SceneHelpers.h"
#include "ui/UIManager.h"

namespace vantrel {

namespace {

VantrelTouchManager* touch() { return Game::Get<VantrelTouchManager>(); }

// Where the can stands: under the main screen's "trashPosition" when it has one, else beside
// the board, clear of every platform (the camera's fit keeps that spot in view).
glm::vec3 iconPlace(Scene& scene) {
    Camera* main = CameraFinder::Main();
    Camera* ui = CameraFinder::UI();
    if (!main) return glm::vec3(0.0f);
    if (GameObject* spot = scene.find(SceneNames::kTrashPosition); spot && ui)
        return Helpers::PositionCameraRelative(spot->transform().position(), *ui, *main, true);
    if (auto* platforms = Game::Get<PlatformManager>(); platforms && platforms->platformCount() > 0)
        return platforms->trashSpot();
    // Reached with no marker and no platforms: 82% across and 78% up the view, put on the z = 0
    // plane.
    glm::vec3 p = main->viewportToWorldPoint({0.82f, 0.78f, 0.0f});
    return {p.x, p.y, 0.0f};
}

}  // namespace

GameObject* TrashMan::BuildIcon(Scene& scene, Transform* parent) {
    GameObject* root = scene.createObject("TrashIcon", parent);
    // can() looks up child 0 of the root, so the can must stay the first child created here.
    GameObject* can = scene.createObject("Can", &root->transform());
    can->setTag(kTag);
    // A red badge behind the can, so it reads on any background.
    GameObject* badge = scene.createObject("Badge", &can->transform());
    badge->transform().setLocalPosition({0, 0, 0.01f});
    badge->transform().setLocalScale(glm::vec3(1.05f));
    auto* disc = badge->addComponent<SpriteRenderer>();
    disc->sprite = UISprites::circle();
    disc->color = Colors::hex(0xF0484E);
    art::addSpriteChild(scene, can->transform(), SceneNames::kModel, ArtPaths::kIconTrash, {0, 0, 0}, 0.8f);
    auto* box = can->addComponent<BoxCollider>();
    box->size = {1.2f, 1.2f, 1.0f};
    if (GameObject* poof = Resources::instantiate(ArtPaths::kPoof, &can->transform())) poof->setName("poof");
    // Done last so that the model and the poof added above get the layer too.
    art::setLayerTree(*root, kTrashLayer);
    return root;
}

void TrashMan::awake() {
    MonoStateMachine::awake();
    if (_trashPrefab == "trash" && !Resources::hasTemplate("trash")) Resources::registerTemplate("trash", BuildIcon);
    // The hook looks the manager up at call time and captures nothing; without a TrashMan the loot
    // is still deleted, just without sound or puff.
    GameplayHooks::trash = [](Loot& loot) {
        if (auto* t = Game::Get<TrashMan>()) t->trash(loot);
        else if (auto* lm = Game::Get<LootManager>()) lm->deleteLoot(loot);
    };
    toState<StateWaiting>();
}

Transform* TrashMan::can() const {
    GameObject* icon = _trashIcon.get();
    return icon && icon->transform().childCount() > 0 ? icon->transform().child(0) : nullptr;
}

bool TrashMan::visible() const { return std::dynamic_pointer_cast<StateVisible>(state()) != nullptr; }

bool TrashMan::over() const {
    auto v = std::dynamic_pointer_cast<StateVisible>(state());
    return v && v->over();
}

void TrashMan::trash(Loot& loot) {
    Gameplay::PlaySound("badJob6", 1.0f, 1.0f);
    if (auto* lm = Game::Get<LootManager>()) lm->deleteLoot(loot);
    if (Transform* c = can())
        if (Transform* poof = c->find("poof"))
            for (auto* ps : poof->gameObject().getComponentsInChildren<ParticleSystem>()) ps->play();
}

void TrashMan::StateWaiting::enter() {
    MonoState::enter();
    // Without a UIManager nothing subscribes and the machine stays here, so no drag brings up the
    // can.
    auto* ui = Game::Get<UIManager>();
    if (!ui) return;
    _ui = ui->onUICreated.add(guarded([this] {
        // The main screen places "trashPosition" in its first frame.
        if (Game* hub = Game::Singleton()) hub->WaitOneFrame(guarded([this] { toState<StateHidden>(); }));
    }));
}

void TrashMan::StateWaiting::exit() {
    MonoState::exit();
    if (auto* ui = Game::Get<UIManager>()) ui->onUICreated.remove(_ui);
}

void TrashMan::StateHidden::enter() {
    MonoState::enter();
    // The handler shares ownership of the state, so the object outlives a raise that is still
    // running after exit(); exited() then makes the late call do nothing.
    if (auto* t = touch())
        _drag = t->onLootDragBegin.add([self = std::static_pointer_cast<StateHidden>(shared_from_this())](Loot&) {
            if (!self->exited()) self->toState<StateVisible>();
        });
    // Null until the first drag has built the icon, so the first entry normally has nothing to
    // slide.
    if (Transform* c = m->can()) {
        // Out of sight, then out of the way of rays too.
        Ref<GameObject> canObject(&c->gameObject());
        Tweens::localMoveY(*c, kHiddenHeight, kSlideTime)->onComplete([canObject] {
            if (canObject) canObject->setActive(false);
        });
    }
}

void TrashMan::StateHidden::exit() {
    MonoState::exit();
    if (auto* t = touch()) t->onLootDragBegin.remove(_drag);
}

void TrashMan::StateVisible::enter() {
    MonoState::enter();
    if (!m->_trashIcon) m->_trashIcon = Helpers::Create(m->_trashPrefab);
    // Placed anew at each drag, as the board or the camera may have changed since the last one.
    if (GameObject* icon = m->_trashIcon.get()) icon->transform().setPosition(iconPlace(m->scene()));
    if (Transform* c = m->can()) {
        // A hiding slide may still be running; left alive it would keep pulling the can up and
        // switch it off at its end.
        Tweens::kill(*c);
        c->gameObject().setActive(true);
        c->setLocalPosition({0.0f, kHiddenHeight, 0.0f});
        c->setLocalScale(glm::vec3(1.0f));
        // The can settles 0.75 s after the drag starts (0.5 delay plus 0.25 slide); a drag shorter
        // than 0.5 s never brings it down.
        _tween = Tweens::localMoveY(*c, 0.0f, kSlideTime)->setEase(Ease::OutBack)->setDelay(kSlideDelay);
    }
    auto self = std::static_pointer_cast<StateVisible>(shared_from_this());
    if (auto* t = touch()) {
        _end = t->onLootDragEnd.add([self](Loot&) {
            if (!self->exited()) self->toState<StateHidden>();
        });
        _drag = t->onLootDrag.add([self](glm::vec2 p) {
            if (!self->exited()) self->onLootDrag(p);
        });
    }
}

void TrashMan::StateVisible::onLootDrag(glm::vec2 position) {
    Camera* cam = CameraFinder::Main();
    if (!cam) return;
    Ray ray = cam->screenPointToRay({position.x, position.y, 0.0f});
    bool over = static_cast<bool>(Physics::raycast(ray, kRayLength, 1 << kTrashLayer));
    // Only a change starts a tween; otherwise every drag move over the can would start the swell
    // again.
    if (over == _over) return;
    _over = over;
    if (Transform* c = m->can()) Tweens::scale(*c, over ? 1.1f : 1.0f, kSlideTime);
}

void TrashMan::StateVisible::exit() {
    MonoState::exit();
    // Stops a slide that is delayed or half done, which would otherwise fight StateHidden's slide
    // over the same local height.
    if (_tween) _tween->kill();
    if (auto* t = touch()) {
        t->onLootDragEnd.remove(_end);
        t->onLootDrag.remove(_drag);
    }
    if (m)
        if (Transform* c = m->can()) Tweens::scale(*c, 1.0f, kSlideTime);
}

}  // namespace vantrel
