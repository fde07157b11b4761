#pragma once
// Points at an interface button and waits for it to be clicked `repeats` times. A blocker
// over the whole screen takes every other touch; the button is lifted above it meanwhile.
//
// The pointers are shared by every step through GetOrCreatePointer: a step that does not
// clear its pointer leaves it on the TopMost layer for the next step with the same template.

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "tutorial/ITutorialStep.h"

namespace vantrel {

class Button;
class GameObject;
class RectTransform;
class Transform;

class TapigatorButton : public ITutorialStep, public std::enable_shared_from_this<TapigatorButton> {
public:
    static constexpr const char* kBlocker = "TutorialBlocker";

    TapigatorButton(std::string pointerPrefab, std::string target, bool clearPoint, int repeats)
        : _pointerPrefab(std::move(pointerPrefab)), _target(std::move(target)), _clearPointer(clearPoint),
          _repeats(repeats) {}

    void play(std::function<void()> callback) override;

    // The pointer made from the template `name`: the one made before while it still exists,
    // else a new one (with its TutorialArrow). Null when the template does not exist.
    static GameObject* GetOrCreatePointer(const std::string& name);
    // Ends a step's use of a pointer: destroyed when `clear`, else left on the TopMost layer.
    static void ReleasePointer(GameObject* pointer, bool clear);
    // Puts an interface object onto the TopMost layer, drawn by the layer's camera.
    static void PutOnTopMost(GameObject* g);
    // Moves `g` under `parent` (keeping its local placement unless worldPositionStays) and onto
    // the parent's drawing layer.
    static void PutUnder(GameObject* g, GameObject* parent, bool worldPositionStays);
    static void ResetStatics() { sPointers.clear(); }

private:
    void begin(GameObject* target);
    void onClick();
    void finish();

    static inline std::map<std::string, Ref<GameObject>> sPointers;

    std::string _pointerPrefab;
    std::string _target;
    bool _clearPointer;
    int _repeats;
    std::function<void()> _callback;
    Ref<GameObject> _targetObject;
    Ref<GameObject> _blocker;
    Ref<GameObject> _pointer;
    Ref<Button> _button;
    // Where the button sat under its own parent, and how it was placed under the blocker: a
    // placement changed meanwhile came from its owner (a new screen size) and is kept.
    struct Placement {
        glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, anchoredPosition{0.0f}, sizeDelta{0.0f};
        bool operator==(const Placement&) const = default;
    };
    static Placement placementOf(const RectTransform& rt);
    void liftButton();
    void lowerButton();

    Transform* _oldParent = nullptr;
    Placement _ownPlacement;
    Placement _liftedPlacement;
    Ref<GameObject> _oldParentObject;  // tells whether _oldParent still exists
    int _oldSibling = 0;
    EventHandle _click;
};

}  // namespace vantrel
