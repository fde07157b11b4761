#pragma once
// Making tweens: values, transforms, cameras, opacity and font size, shakes, sequences and
// delayed calls. Every tween made here starts playing at once (see Tween.h); tweens of a
// transform, camera or component are bound to it and die with it.

#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/anim/Sequence.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenManager.h"
#include "engine/anim/TweenRotation.h"
#include "engine/anim/TweenShake.h"

namespace vantrel {

class Camera;
class RectTransform;
class Transform;

namespace Tweens {

// Any value read and written through two functions.
template <class T>
std::shared_ptr<Tweener<T>> to(std::function<T()> get, std::function<void(T)> set, T end, float duration,
                               const SceneThing* target = nullptr) {
    auto t = TweenManager::make<Tweener<T>>(std::move(get), std::move(set), end, duration);
    if (target) t->setTarget(target);
    return t;
}
// A value from `from` to `end`, handed to `onValue` at every step (nothing is read).
std::shared_ptr<Tweener<float>> value(float from, float end, float duration, std::function<void(float)> onValue,
                                      const SceneThing* target = nullptr);

// World position.
TweenPtr move(Transform& t, glm::vec3 end, float duration);
TweenPtr moveX(Transform& t, float end, float duration);
TweenPtr moveY(Transform& t, float end, float duration);
TweenPtr moveZ(Transform& t, float end, float duration);
// Local position.
TweenPtr localMove(Transform& t, glm::vec3 end, float duration);
TweenPtr localMoveX(Transform& t, float end, float duration);
TweenPtr localMoveY(Transform& t, float end, float duration);
TweenPtr localMoveZ(Transform& t, float end, float duration);
// Anchored position of an interface element.
TweenPtr anchorPos(RectTransform& t, glm::vec2 end, float duration);
// Local scale.
TweenPtr scale(Transform& t, glm::vec3 end, float duration);
TweenPtr scale(Transform& t, float uniformEnd, float duration);
// Rotation in Euler degrees: world or local.
std::shared_ptr<RotationTween> rotate(Transform& t, glm::vec3 endDegrees, float duration,
                                      RotateMode mode = RotateMode::Fast);
std::shared_ptr<RotationTween> localRotate(Transform& t, glm::vec3 endDegrees, float duration,
                                           RotateMode mode = RotateMode::Fast);
// A camera's orthographic size.
TweenPtr orthoSize(Camera& c, float end, float duration);
// Opacity (0..1) and font size of whatever the two functions read and write: a group's or an
// image's alpha, a text's size. `target` is the component or object it belongs to.
TweenPtr fade(std::function<float()> get, std::function<void(float)> set, float end, float duration,
              const SceneThing* target);
TweenPtr fontSize(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                  const SceneThing* target);

// Shakes (see TweenShake.h). Rotation strength is in degrees about each axis.
std::shared_ptr<ShakeTween> shakePosition(Transform& t, float duration, glm::vec3 strength, float vibrato = 10,
                                          float randomness = 90, bool snapping = false, bool fadeOut = true);
std::shared_ptr<ShakeTween> shakeLocalPosition(Transform& t, float duration, glm::vec3 strength,
                                               float vibrato = 10, float randomness = 90, bool snapping = false,
                                               bool fadeOut = true);
std::shared_ptr<ShakeTween> shakeAnchorPos(RectTransform& t, float duration, glm::vec2 strength,
                                           float vibrato = 10, float randomness = 90, bool snapping = false,
                                           bool fadeOut = true);
std::shared_ptr<ShakeTween> shakeRotation(Transform& t, float duration, glm::vec3 strength, float vibrato = 10,
                                          float randomness = 90, bool fadeOut = true);
std::shared_ptr<ShakeTween> shakeScale(Transform& t, float duration, glm::vec3 strength, float vibrato = 10,
                                       float randomness = 90, bool fadeOut = true);
// A shake of anything: `channel` reads the rest value and writes rest + offset.
std::shared_ptr<ShakeTween> shake(ShakeTween::Channel channel, float duration, glm::vec3 strength, float vibrato,
                                  float randomness, bool snapping, bool fadeOut, const SceneThing* target);

// An empty sequence, playing.
std::shared_ptr<Sequence> sequence();
// `fn` after `delay` seconds of game time.
TweenPtr delayedCall(float delay, std::function<void()> fn, const SceneThing* target = nullptr);

// Kills the tweens bound to `target` (an object, component or transform's object).
int kill(const SceneThing* target, bool complete = false);
int kill(const Transform& t, bool complete = false);

}  // namespace Tweens
}  // namespace vantrel
