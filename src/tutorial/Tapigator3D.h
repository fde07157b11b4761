#pragma once
// Points at an object of the play field and waits for `repeats` hits on it: each tap casts a
// ray through the target's camera, and each of the target's colliders on that ray is a hit.
// No blocker: the taps also reach the game.

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Object.h"
#include "tutorial/ITutorialStep.h"
#include "engine/scene/Component.h"

namespace vantrel {

class Camera;
class GameObject;

class Tapigator3D : public ITutorialStep, public std::enable_shared_from_this<Tapigator3D> {
public:
    // Reports a press once, on its first frame: the first finger on a touch screen, else the
    // mouse's left button. A held press is one tap; the next needs the press lifted first.
    class TouchTracker : public Component {
    public:
        // The press's position in screen pixels (origin bottom-left).
        std::function<void(glm::vec2)> onTap;
        bool down = false;

        void update() override;
    };

    Tapigator3D(std::string pointerPrefab, std::string target, Camera* targetCamera, bool clearPoint, int repeats)
        : _pointerPrefab(std::move(pointerPrefab)), _target(std::move(target)), _clearPointer(clearPoint),
          _targetCamera(targetCamera), _repeats(repeats) {}

    void play(std::function<void()> callback) override;
    int repeatsLeft() const { return _repeats; }

private:
    void begin(GameObject* target);
    void onTap(glm::vec2 screen);
    void finish();

    std::string _pointerPrefab;
    std::string _target;
    bool _clearPointer;
    Ref<Camera> _targetCamera;
    int _repeats;
    std::function<void()> _callback;
    Ref<GameObject> _targetObject;
    Ref<GameObject> _pointer;
    Ref<TouchTracker> _tracker;
    bool _finished = false;
};

}  // namespace vantrel
