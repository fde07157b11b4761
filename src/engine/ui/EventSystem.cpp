/*
 * Turns raw touch and mouse state into calls on handler components. Each update runs process for
 * every live pointer: it hit-tests the position, updates hover, then presses or drags, and
 * releases last. What a pointer pressed, entered or drags is kept between frames in _pointers,
 * keyed by finger id with -1 for the mouse. Only the system that current() returns dispatches, so
 * several in one scene don't send the same event twice.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/base/ResetRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Stage.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderOrder.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/Graphic.h"

namespace vantrel {

// A fresh engine starts with no current event system.
const bool EventSystem::kResets = ResetRegistry::add("EventSystem", [] { sCurrent = nullptr; });

namespace {
// Walks up from `of`, so an object counts as its own ancestor; a null `of` gives false.
bool isAncestorOrSelf(const GameObject* a, const GameObject* of) {
    for (const Transform* t = of ? &of->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == a) return true;
    return false;
}
}  // namespace

// Searches the scene again when the cached system is missing or about to be destroyed.
EventSystem* EventSystem::current() {
    if (sCurrent && !sCurrent->destroyPending()) return sCurrent;
    sCurrent = Stage::scene().findObjectOfType<EventSystem>();
    return sCurrent;
}

EventSystem* EventSystem::ensure(Scene& scene) {
    if (EventSystem* e = scene.findObjectOfType<EventSystem>()) return e;
    return scene.createObject("EventSystem")->addComponent<EventSystem>();
}

void EventSystem::awake() {
    // The first system to awake stays current; later ones take over only if it is being destroyed.
    if (!sCurrent || sCurrent->destroyPending()) sCurrent = this;
}

void EventSystem::onDestroy() {
    if (sCurrent == this) sCurrent = nullptr;
}

float EventSystem::dragThreshold() const {
    // With the default of 10, a 320 dpi screen gives 20 pixels; below 160 dpi the factor stays at
    // 1, so the threshold never shrinks.
    return pixelDragThreshold * std::max(1.0f, Screen::dpi() / 160.0f);
}

std::vector<RaycastResult> EventSystem::raycastAll(glm::vec2 screen) {
    Scene& scene = Stage::scene();
    // Rectangles must be laid out before they are hit-tested, or the test would use old positions.
    CanvasUpdate::ensure(scene);
    std::vector<RaycastResult> out;
    const auto& views = RenderOrder::frame(scene, Screen::size());
    // Both loops run backwards over the drawing order, which puts the topmost canvas first in the
    // result.
    for (auto v = views.rbegin(); v != views.rend(); ++v) {
        for (auto it = v->items.rbegin(); it != v->items.rend(); ++it) {
            auto* found = it->canvas ? dynamic_cast<Canvas*>(it->canvas) : nullptr;
            if (!found) continue;
            Canvas& canvas = *found;
            Camera* cam = v->camera;
            // An overlay canvas is reported without a camera even though the view it was listed
            // under may have one.
            if (canvas.effectiveRenderMode() == RenderMode::ScreenSpaceOverlay) cam = nullptr;
            std::vector<Graphic*> hits;
            CanvasDraw::raycast(canvas, v->view, cam, screen, hits);
            for (Graphic* g : hits) out.push_back({g, &g->gameObject(), cam});
        }
    }
    return out;
}

RaycastResult EventSystem::raycast(glm::vec2 screen) {
    auto all = raycastAll(screen);
    return all.empty() ? RaycastResult{} : all.front();
}

bool EventSystem::isPointerOverUI() {
    // While there are touches the mouse position is ignored.
    if (Input::touchCount() > 0) {
        for (const Touch& t : Input::touches())
            if (raycast(t.position).gameObject) return true;
        return false;
    }
    return raycast(Input::mousePosition()).gameObject != nullptr;
}

// Any negative id means the mouse; a finger id that is not among the current touches gives false.
bool EventSystem::isPointerOverUI(int pointerId) {
    if (pointerId < 0) return raycast(Input::mousePosition()).gameObject != nullptr;
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return raycast(t.position).gameObject != nullptr;
    return false;
}

// The returned address points into the map and is valid only until that pointer's entry is erased,
// so don't keep it across frames.
const PointerEventData* EventSystem::pointer(int id) const {
    auto it = _pointers.find(id);
    return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::update() {
    if (current() != this) return;
    CanvasUpdate::ensure(scene());
    if (Input::touchCount() > 0) {
        _pointers.erase(-1);
        for (const Touch& t : Input::touches()) {
            auto [it, fresh] = _pointers.try_emplace(t.fingerId);
            PointerEventData& p = it->second;
            // A new entry starts at the touch's own position; otherwise its first delta would be
            // measured from (0, 0) and look like a jump.
            if (fresh) {
                p.pointerId = t.fingerId;
                p.position = t.position;
            }
            bool began = t.phase == TouchPhase::Began;
            bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            // A finger first seen after its Began phase still gets a press, but one first seen as
            // it ends gets none, and process then has nothing to release.
            process(p, t.position, began || (fresh && !ended), ended);
            if (ended) {
                // A lifted finger is over nothing, so the exits are sent while its state still
                // exists.
                enterExit(p, nullptr);
                _pointers.erase(it);
            }
        }
        // Fingers that vanished without an end.
        for (auto it = _pointers.begin(); it != _pointers.end();) {
            bool seen = std::any_of(Input::touches().begin(), Input::touches().end(),
                                    [&](const Touch& t) { return t.fingerId == it->first; });
            if (!seen) {
                // With a null hit there is no click target: pointer-up and end-drag handlers run,
                // but no click does.
                release(it->second, nullptr);
                enterExit(it->second, nullptr);
                it = _pointers.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    auto [it, fresh] = _pointers.try_emplace(-1);
    PointerEventData& m = it->second;
    if (fresh) {
        m.pointerId = -1;
        m.position = Input::mousePosition();
    }
    process(m, Input::mousePosition(), Input::getMouseButtonDown(0), Input::getMouseButtonUp(0));
    glm::vec2 wheel = Input::mouseScrollDelta();
    // Uses the hit that process has just stored. scrollDelta is non-zero only during the callback,
    // so later events don't see an old wheel step.
    if (wheel != glm::vec2(0.0f) && m.hit) {
        m.scrollDelta = wheel;
        PointerEvents::executeHierarchy<IScrollHandler>(m.hit.get(), [&](IScrollHandler& h) { h.onScroll(m); });
        m.scrollDelta = {0, 0};
    }
}

void EventSystem::process(PointerEventData& p, glm::vec2 position, bool pressed, bool released) {
    p.delta = position - p.position;
    p.position = position;
    RaycastResult hit = raycast(position);
    p.hit = hit.gameObject;
    // The mouse hovers; a finger is only over things while it is down.
    if (p.pointerId < 0 || pressed || p.pressed) enterExit(p, hit.gameObject);
    if (pressed) press(p, hit.gameObject, hit.camera);
    else if (p.pressed) drag(p);
    // Checked after the press, so a mouse button that goes down and up within one frame still
    // yields down, up and click.
    if (released && p.pressed) release(p, hit.gameObject);
}

// Moving from child A to child B of one panel exits A and enters B, while the panel hears nothing
// because it is in both chains. A null `now` exits the whole old chain. pointerEnter changes
// between the two loops, so enter handlers already see the new object.
void EventSystem::enterExit(PointerEventData& p, GameObject* now) {
    GameObject* before = p.pointerEnter.get();
    if (before == now) return;
    // Exit the old chain up to (not including) the first object the new chain shares.
    for (Transform* t = before ? &before->transform() : nullptr; t; t = t->parent()) {
        if (isAncestorOrSelf(&t->gameObject(), now)) break;
        PointerEvents::execute<IPointerExitHandler>(&t->gameObject(), [&](IPointerExitHandler& h) { h.onPointerExit(p); });
    }
    p.pointerEnter = now;
    for (Transform* t = now ? &now->transform() : nullptr; t; t = t->parent()) {
        if (isAncestorOrSelf(&t->gameObject(), before)) break;
        PointerEvents::execute<IPointerEnterHandler>(&t->gameObject(), [&](IPointerEnterHandler& h) { h.onPointerEnter(p); });
    }
}

void EventSystem::press(PointerEventData& p, GameObject* hit, Camera* camera) {
    p.pressed = true;
    p.eligibleForClick = true;
    p.dragging = false;
    p.delta = {0, 0};
    p.pressPosition = p.position;
    p.pressEventCamera = camera;
    p.rawPointerPress = hit;
    GameObject* handler =
        PointerEvents::executeHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.onPointerDown(p); });
    // With no pointer-down handler in the chain, the nearest click handler becomes the pressed
    // object, so a control that only handles clicks still works.
    if (!handler) handler = PointerEvents::handlerOf<IPointerClickHandler>(hit);
    p.pointerPress = handler;
    // Looked up separately from the press, so the drag may belong to a parent of the pressed
    // control. The initialize call comes before any drag step, which lets a handler clear
    // useDragThreshold in time.
    p.pointerDrag = PointerEvents::handlerOf<IDragHandler>(hit);
    if (p.pointerDrag)
        PointerEvents::execute<IInitializePotentialDragHandler>(
            p.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) { h.onInitializePotentialDrag(p); });
}

void EventSystem::drag(PointerEventData& p) {
    GameObject* target = p.pointerDrag.get();
    if (!target) return;
    if (!p.dragging) {
        // Distance is taken from the press point, not per frame: with a threshold of 10, two moves
        // of 6 pixels the same way begin the drag on the second.
        bool far = glm::length(p.position - p.pressPosition) >= dragThreshold();
        if (p.useDragThreshold && !far) return;
        PointerEvents::execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.onBeginDrag(p); });
        p.dragging = true;
        // A drag taken by something other than the pressed control ends that press.
        if (p.pointerPress && p.pointerPress.get() != target) {
            PointerEvents::execute<IPointerUpHandler>(p.pointerPress.get(), [&](IPointerUpHandler& h) { h.onPointerUp(p); });
            p.eligibleForClick = false;
            // Clearing this keeps release from sending a second pointer-up to the same control.
            p.pointerPress.reset();
        }
    }
    // Reads pointerDrag again because a begin handler may have destroyed the object. A pointer at
    // rest sends no drag events, while the frame that begins a drag also sends its first one.
    if (p.delta != glm::vec2(0.0f) && p.pointerDrag)
        PointerEvents::execute<IDragHandler>(p.pointerDrag.get(), [&](IDragHandler& h) { h.onDrag(p); });
}

// Handlers run in the order up, click, end drag. A click needs the nearest click handler under the
// pointer to be the very object that took the press.
void EventSystem::release(PointerEventData& p, GameObject* hit) {
    GameObject* pressedObj = p.pointerPress.get();
    if (pressedObj)
        PointerEvents::execute<IPointerUpHandler>(pressedObj, [&](IPointerUpHandler& h) { h.onPointerUp(p); });
    GameObject* clickTarget = PointerEvents::handlerOf<IPointerClickHandler>(hit);
    if (pressedObj && pressedObj == clickTarget && p.eligibleForClick)
        PointerEvents::execute<IPointerClickHandler>(pressedObj, [&](IPointerClickHandler& h) { h.onPointerClick(p); });
    if (p.dragging && p.pointerDrag)
        PointerEvents::execute<IEndDragHandler>(p.pointerDrag.get(), [&](IEndDragHandler& h) { h.onEndDrag(p); });
    // Reset only after the handlers, which can still read the press and drag state. Hover is left
    // alone, since a mouse stays over its object after the button goes up.
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.pointerPress.reset();
    p.rawPointerPress.reset();
    p.pointerDrag.reset();
}

}  // namespace vantrel
