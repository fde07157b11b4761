/*
 * Plans a path of random offsets when the shake begins and then plays it back. begin saves the
 * rest value and fills _points, which starts and ends at zero; renderLoop finds the two points
 * around the loop time and sends an offset between them to the channel. The plan is made once, so
 * further loops repeat the same path around the same rest value.
 */
#include "engine/anim/TweenShake.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/TweenManager.h"

namespace vantrel {

namespace {

float uniform(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return d(TweenManager::instance().random());
}

glm::vec3 anyPerpendicular(glm::vec3 v) {
    // A vector close to the x axis is crossed with y instead, since the cross product of
    // near-parallel vectors is too short to normalize well.
    glm::vec3 axis = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, axis));
}

}  // namespace

ShakeTween::ShakeTween(Channel channel, float duration, glm::vec3 strength, float vibrato, float randomness,
                       bool snapping, bool fadeOut)
    : Tween(duration),
      _channel(std::move(channel)),
      _strength(strength),
      _vibrato(std::max(0.0f, vibrato)),
      _randomness(std::clamp(randomness, 0.0f, 180.0f)),
      _fadeOut(fadeOut) {
    _snapping = snapping;
    _ease = Ease::Linear;
}

// Shakes on a flat strength (no z) stay in the xy plane.
glm::vec3 ShakeTween::nextDirection(glm::vec3 previous) const {
    bool flat = _strength.z == 0.0f;
    if (previous == glm::vec3(0.0f)) {
        if (flat) {
            float a = uniform(0.0f, glm::two_pi<float>());
            return {std::cos(a), std::sin(a), 0.0f};
        }
        float z = uniform(-1.0f, 1.0f), a = uniform(0.0f, glm::two_pi<float>());
        float r = std::sqrt(1.0f - z * z);
        return {r * std::cos(a), r * std::sin(a), z};
    }
    glm::vec3 back = -previous;
    // With randomness 0 the direction reverses exactly; with 90 it strays up to 90 degrees either
    // way.
    float turn = glm::radians(uniform(-_randomness, _randomness));
    glm::vec3 axis = flat ? glm::vec3(0, 0, 1)
                          : glm::angleAxis(uniform(0.0f, glm::two_pi<float>()), back) * anyPerpendicular(back);
    return glm::normalize(glm::angleAxis(turn, axis) * back);
}

void ShakeTween::begin() {
    if (_channel.captureRest) _channel.captureRest();
    // Vibrato 10 over 0.5 s gives 5 segments and 6 points, and fading scales the inner ones by
    // 0.8, 0.6, 0.4 and 0.2. The minimum of 2 leaves at least one turning point between the two
    // rests.
    int segments = std::max(2, static_cast<int>(std::lround(_vibrato * duration())));
    _points.assign(static_cast<size_t>(segments) + 1, glm::vec3(0.0f));
    glm::vec3 dir(0.0f);
    for (int k = 1; k < segments; ++k) {
        dir = nextDirection(dir);
        float magnitude = _fadeOut ? float(segments - k) / float(segments) : 1.0f;
        glm::vec3 p = dir * _strength * magnitude;
        _points[static_cast<size_t>(k)] = _snapping ? glm::round(p) : p;
    }
}

void ShakeTween::renderLoop(double loopTime, int /*loopIndex*/) {
    if (_points.size() < 2 || !_channel.applyOffset) return;
    int segments = static_cast<int>(_points.size()) - 1;
    double s = duration() > 0.0f ? loopTime / duration() * segments : segments;
    // At the end of a loop of 5 segments s is 5; the clamp keeps k at 4 and f becomes 1, which
    // lands on the final zero point.
    int k = std::clamp(static_cast<int>(std::floor(s)), 0, segments - 1);
    float f = std::clamp(static_cast<float>(s - k), 0.0f, 1.0f);
    // Ease within each swing so the motion turns smoothly at the turning points.
    float e = evaluateEase(Ease::InOutSine, f);
    glm::vec3 offset = glm::mix(_points[static_cast<size_t>(k)], _points[static_cast<size_t>(k) + 1], e);
    _channel.applyOffset(_snapping ? glm::round(offset) : offset);
}

}  // namespace vantrel
