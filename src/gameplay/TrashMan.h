#pragma once
// The trash can: it slides into view (after half a second) while a loot is dragged, swells
// while the dragged loot is over it, and deletes the loot dropped on it for good, no coins
// back. Lives on the hub's object.

#include <string>

#include <glm/glm.hpp>

#include "core/MonoStateMachine.h"
#include "engine/anim/Tween.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace vantrel {

class GameObject;
class Loot;
class Scene;
class Transform;

class TrashMan : public MonoStateMachine {
public:
    static constexpr int kTrashLayer = 10;
    static constexpr const char* kTag = "trash";
    static constexpr float kHiddenHeight = 3.0f;
    static constexpr float kSlideDelay = 0.5f;
    static constexpr float kSlideTime = 0.25f;
    static constexpr float kRayLength = 100.0f;

    // Settings: the template of the icon (a root whose first child is the can, with its
    // collider on layer 10 tagged "trash" and a child "poof").
    std::string _trashPrefab = "trash";
    Ref<GameObject> _trashIcon;

    class StateWaiting : public MonoState<TrashMan> {
    public:
        void enter() override;
        void exit() override;

    private:
        EventHandle _ui;
    };
    class StateHidden : public MonoState<TrashMan> {
    public:
        void enter() override;
        void exit() override;

    private:
        EventHandle _drag;
    };
    class StateVisible : public MonoState<TrashMan> {
    public:
        void enter() override;
        void exit() override;
        void onLootDrag(glm::vec2 position);
        bool over() const { return _over; }

    private:
        bool _over = false;
        TweenPtr _tween;
        EventHandle _drag, _end;
    };

    // Deletes a dropped loot with a sound and a puff.
    void trash(Loot& loot);

    // The can (the icon's first child), or null before the first drag.
    Transform* can() const;
    bool visible() const;
    bool over() const;

    // The icon template: a red disc with the can, on the trash layer.
    static GameObject* BuildIcon(Scene& scene, Transform* parent);

    void awake() override;
};

}  // namespace vantrel
