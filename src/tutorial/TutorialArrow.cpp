#include "tutorial/TutorialArrow.h"

#include <cmath>

#include "art/SceneNames.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectLayout.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

void TutorialArrow::setTarget(GameObject* target, Camera* targetCamera, Aim aim) {
    _target = target;
    _targetCamera = targetCamera;
    _aim = aim;
}

glm::vec3 TutorialArrow::goal() const {
    RectTransform* rt = _aim == Aim::TopEdge ? _target->rectTransform() : nullptr;
    if (!rt) return ScreenPosition::Create(_target.get(), _targetCamera.get(), CameraFinder::UI())->position();
    glm::vec3 corners[4];
    RectLayout::worldCorners(*rt, corners);
    glm::vec3 edge = (corners[1] + corners[2]) * 0.5f;
    return ScreenPosition::Create(edge, _targetCamera.get(), CameraFinder::UI())->position();
}

std::string TutorialArrow::targetName() const { return _target ? _target->name() : std::string(); }

void TutorialArrow::start() {
    Transform* r = transform().find(SceneNames::kRotator);
    _rotator = r ? r : &transform();
}

void TutorialArrow::update() {
    if (!_target) return;
    if (!_rotator) start();
    glm::vec3 goal = this->goal();
    glm::vec3 own = transform().position();
    glm::vec3 step(goal.x - own.x, goal.y - own.y, 0.0f);
    float length = glm::length(step);
    if (length > kStep) step *= kStep / length;
    transform().setPosition(own + step);
    if (_aim == Aim::TopEdge) {
        // Turned over, the finger points down at the edge it rests on; the label stays readable.
        _rotator->setEulerAngles({0.0f, 0.0f, 180.0f});
        return;
    }
    if (length < kStep) return;
    // Turned toward the goal in the interface's space, where the hand is drawn: for a target
    // of the play field its own world position lies in another camera's space.
    float degrees = glm::degrees(std::atan2(step.y, step.x)) - 90.0f;
    _rotator->setEulerAngles({0.0f, 0.0f, degrees});
}

}  // namespace vantrel
