#pragma once
// A shake: a value trembles around where it was when the shake began and comes back to
// exactly that rest value at the end.
//
//   strength    the largest offset on each axis (world units, pixels or degrees)
//   vibrato     direction changes per second
//   randomness  0..180 degrees: how far each new direction may stray from straight back
//   snapping    offsets rounded to whole numbers
//   fadeOut     offsets shrink to nothing toward the end; otherwise they keep full strength

#include <functional>
#include <vector>

#include "engine/anim/Tween.h"

namespace vantrel {

class ShakeTween : public Tween {
public:
    struct Channel {
        std::function<void()> captureRest;                // read the rest value
        std::function<void(glm::vec3 offset)> applyOffset;  // write rest + offset
    };

    ShakeTween(Channel channel, float duration, glm::vec3 strength, float vibrato, float randomness,
               bool snapping, bool fadeOut);

    glm::vec3 strength() const { return _strength; }
    // The turning points of the shake, from rest back to rest (filled when it begins).
    const std::vector<glm::vec3>& points() const { return _points; }

protected:
    void begin() override;
    void renderLoop(double loopTime, int loopIndex) override;

private:
    glm::vec3 nextDirection(glm::vec3 previous) const;

    Channel _channel;
    glm::vec3 _strength;
    float _vibrato;
    float _randomness;
    bool _fadeOut;
    std::vector<glm::vec3> _points;
};

}  // namespace vantrel
