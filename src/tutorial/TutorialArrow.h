#pragma once
// The pointing hand's behaviour: glides toward its target, seen through the target's camera
// and placed in the interface camera's space, and turns its "rotator" toward the target
// while it travels. On an interface button the fingertip rests on the middle of the button's
// top edge with the hand above it pointing down, so the hand never hides the button's label
// (and stays clear of the banner along the bottom of the screen).

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Camera;

class TutorialArrow : public Component {
public:
    // Largest step toward the goal in one frame, in interface world units.
    static constexpr float kStep = 0.3f;

    enum class Aim {
        Centre,      // the target's position, the hand turned along its way (objects of the field)
        TopEdge,     // the middle of an interface element's top edge, the hand above pointing down
    };

    void setTarget(GameObject* target, Camera* targetCamera, Aim aim = Aim::Centre);
    GameObject* target() const { return _target.get(); }
    // The target's name, or "" without one (the scene dump shows it).
    std::string targetName() const;

    void start() override;
    void update() override;

private:
    // The point the fingertip goes to, in the interface camera's world space.
    glm::vec3 goal() const;
    Ref<GameObject> _target;
    Ref<Camera> _targetCamera;
    Aim _aim = Aim::Centre;
    Transform* _rotator = nullptr;
};

}  // namespace vantrel
