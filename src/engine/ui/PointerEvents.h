#pragma once
// Pointer events of the interface: what the event system knows about one pointer (a finger,
// or the mouse standing in for one) and the handler interfaces a component implements to get
// them. Events go to the first component, from the hit object up through its parents, that
// handles them.

#include <glm/glm.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Camera;

struct PointerEventData {
    int pointerId = -1;  // a finger id, or -1 for the mouse
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};          // since the last frame
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    Ref<GameObject> hit;            // the topmost raycast target under the pointer now
    Ref<GameObject> pointerEnter;   // the object the pointer is over (for enter/exit)
    Ref<GameObject> pointerPress;   // the handler of the press, if any
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Camera* pressEventCamera = nullptr;  // the camera of the canvas that was pressed (null: overlay)
    Camera* enterEventCamera = nullptr;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool pressed = false;
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void onScroll(PointerEventData& e) = 0;
};

namespace PointerEvents {

// The first object from `from` upwards with an enabled component implementing H.
template <class H>
GameObject* handlerOf(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject().components())
            if (!c->destroyPending() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return &t->gameObject();
    }
    return nullptr;
}

// Calls `fn` on every enabled H of `target`; false when there was none.
template <class H, class Fn>
bool execute(GameObject* target, Fn&& fn) {
    if (!target) return false;
    bool any = false;
    // Copy: a handler may add or remove components.
    std::vector<Component*> comps;
    for (auto& c : target->components()) comps.push_back(c.get());
    for (Component* c : comps)
        if (!c->destroyPending() && c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c)) {
                fn(*h);
                any = true;
            }
    return any;
}

// Finds the handler from `from` upwards and runs it; returns the object that handled it.
template <class H, class Fn>
GameObject* executeHierarchy(GameObject* from, Fn&& fn) {
    GameObject* target = handlerOf<H>(from);
    if (target) execute<H>(target, fn);
    return target;
}

}  // namespace PointerEvents
}  // namespace vantrel
