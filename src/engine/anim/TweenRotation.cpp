/*
 * Turns an eased fraction into a rotation: begin works out the ends once in the forms the modes
 * need, and renderLoop blends them and hands a unit quaternion to the setter.
 */
#include "engine/anim/TweenRotation.h"

namespace vantrel {

void RotationTween::begin() {
    _startQ = _get ? _get() : glm::quat(1, 0, 0, 0);
    _startEuler = glm::degrees(glm::eulerAngles(_startQ));
    _endEuler = (_relative || _mode == RotateMode::LocalAxisAdd) ? _startEuler + _endArg : _endArg;
    _endQ = _mode == RotateMode::LocalAxisAdd ? _startQ * glm::quat(glm::radians(_endArg))
                                              : glm::quat(glm::radians(_endEuler));
}

void RotationTween::renderLoop(double loopTime, int loopIndex) {
    float e = easedFraction(loopTime, loopIndex);
    glm::quat q;
    switch (_mode) {
        case RotateMode::Fast:
            // The shortest way, and the exact end rotation at the end.
            q = e >= 1.0f ? _endQ : glm::slerp(_startQ, _endQ, e);
            break;
        case RotateMode::FastBeyond360:
            // From 0 to 720 degrees, a fraction of 0.25 gives 180, where a slerp between the two
            // end rotations would show no turn at all.
            q = glm::quat(glm::radians(glm::mix(_startEuler, _endEuler, e)));
            break;
        case RotateMode::LocalAxisAdd:
            q = _startQ * glm::quat(glm::radians(_endArg * e));
            break;
    }
    if (_set) _set(glm::normalize(q));
}

}  // namespace vantrel
