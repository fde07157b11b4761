#pragma once
// The pointing hand's behaviour: glides toward its target, seen through the target's camera
// and placed in the interface camera's space, and turns its "rotator" toward the target
// while it travels.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Camera;

class TutorialArrow : public Component {
public:
    // Largest step toward the goal in one frame, in interface world units.
    static constexpr float kStep = 0.3f;

    void setTarget(GameObject* target, Camera* targetCamera);
    GameObject* target() const { return _target.get(); }
    // The target's name, or "" without one (the scene dump shows it).
    std::string targetName() const;

    void start() override;
    void update() override;

private:
    Ref<GameObject> _target;
    Ref<Camera> _targetCamera;
    Transform* _rotator = nullptr;
};

}  // namespace vantrel
