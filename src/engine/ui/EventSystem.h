#pragma once
// Pointer handling of the interface. Each frame (in its update) it follows every finger, or the
// mouse when there are no touches, finds the topmost raycast target under it, and sends the
// pointer events of PointerEvents.h: enter and exit, down and up, click (up over the same
// control that took the down), and drag (begin once the pointer has moved pixelDragThreshold
// from the press; a drag handler above a pressed button takes over and cancels the click),
// and mouse-wheel scrolls.
//
// Hit testing follows the drawing order (RenderOrder.h): what is drawn on top is hit first.
// A graphic is a target when it is enabled with raycastTarget, its nearest canvas has a
// GraphicRaycaster, no CanvasGroup above it has blocksRaycasts off, and no RectMask above it
// cuts the point away.
//
// One event system serves the scene; a canvas makes one (an object "EventSystem") when there
// is none.

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace vantrel {

class Graphic;
class Scene;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Camera* camera = nullptr;  // the camera that sees it; null for the overlay
};

class EventSystem : public Component {
public:
    // Pixels the pointer must move from its press before a drag starts (at 160 dpi; scaled
    // with the screen's density).
    float pixelDragThreshold = 10.0f;

    static EventSystem* current();
    // The scene's event system, made when missing.
    static EventSystem* ensure(Scene& scene);

    // Every raycast target under a screen point (pixels, origin bottom-left), topmost first.
    static std::vector<RaycastResult> raycastAll(glm::vec2 screen);
    static RaycastResult raycast(glm::vec2 screen);
    // Whether any finger, or else the mouse, is over a raycast target of the interface.
    static bool isPointerOverUI();
    // Whether the finger with this id (or the mouse, for -1) is over one.
    static bool isPointerOverUI(int pointerId);

    // The state of a pointer being followed (null when it is not).
    const PointerEventData* pointer(int pointerId) const;
    float dragThreshold() const;

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    void process(PointerEventData& p, glm::vec2 position, bool pressed, bool released);
    void enterExit(PointerEventData& p, GameObject* now);
    void press(PointerEventData& p, GameObject* hit, Camera* camera);
    void drag(PointerEventData& p);
    void release(PointerEventData& p, GameObject* hit);

    std::map<int, PointerEventData> _pointers;
    // The current one: a plain pointer that its own onDestroy clears, so a scene torn down
    // late (even during static destruction) never reads a slot that died before it.
    static inline EventSystem* sCurrent = nullptr;
    static const bool kResets;
};

}  // namespace vantrel
