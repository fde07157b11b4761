#pragma once
// A tween of a rotation, given as Euler angles in degrees.
//
//   Fast           the shortest way from the start rotation to the end rotation
//   FastBeyond360  the angles themselves are interpolated, so (0, 720, 0) turns twice around
//   LocalAxisAdd   turns by the angles about the object's own axes, on top of the start

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Tween.h"

namespace vantrel {

enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd };

class RotationTween : public Tween {
public:
    using Getter = std::function<glm::quat()>;
    using Setter = std::function<void(glm::quat)>;

    RotationTween(Getter get, Setter set, glm::vec3 endDegrees, float duration, RotateMode mode)
        : Tween(duration), _get(std::move(get)), _set(std::move(set)), _endArg(endDegrees), _mode(mode) {}

    RotateMode mode() const { return _mode; }

protected:
    void begin() override;
    void renderLoop(double loopTime, int loopIndex) override;

private:
    Getter _get;
    Setter _set;
    glm::vec3 _endArg;
    RotateMode _mode;
    glm::quat _startQ{1, 0, 0, 0};
    glm::quat _endQ{1, 0, 0, 0};
    glm::vec3 _startEuler{0.0f};
    glm::vec3 _endEuler{0.0f};
};

}  // namespace vantrel
