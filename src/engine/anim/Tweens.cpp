/*
 * Builds ready-made tweens for common properties. The property helpers wrap a value in a getter
 * and a setter, or in a shake channel, and bind the tween to the object that owns the value. Their
 * lambdas hold raw pointers, and that binding is what ends the tween once the object is destroyed,
 * before the pointer is used again. The kill functions find tweens by the same binding.
 */
#include "engine/anim/Tweens.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vantrel::Tweens {

namespace {

// The game object is the owner, not the transform, so kill with a transform finds the tweens made
// here through the same pointer.
const SceneThing* owner(const Transform& t) { return &t.gameObject(); }

// A float tween of one axis of a vector property.
template <class Get, class Set>
TweenPtr axis(Transform& t, int i, float end, float duration, Get get, Set set) {
    Transform* p = &t;
    return to<float>([p, i, get] { return (p->*get)()[i]; },
                     [p, i, get, set](float v) {
                         // Read afresh on every write, so only component i changes: moveX and
                         // moveY can run together, each keeping what the other wrote.
                         glm::vec3 cur = (p->*get)();
                         cur[i] = v;
                         (p->*set)(cur);
                     },
                     end, duration, owner(t));
}

}  // namespace

std::shared_ptr<Tweener<float>> value(float from, float end, float duration, std::function<void(float)> onValue,
                                      const SceneThing* target) {
    // No getter is needed, because setFrom makes begin use the given value instead of asking for
    // the current one.
    auto t = to<float>(nullptr, std::move(onValue), end, duration, target);
    t->setFrom(from);
    return t;
}

TweenPtr move(Transform& t, glm::vec3 end, float duration) {
    Transform* p = &t;
    return to<glm::vec3>([p] { return p->position(); }, [p](glm::vec3 v) { p->setPosition(v); }, end, duration,
                         owner(t));
}
TweenPtr moveX(Transform& t, float end, float d) { return axis(t, 0, end, d, &Transform::position, &Transform::setPosition); }
TweenPtr moveY(Transform& t, float end, float d) { return axis(t, 1, end, d, &Transform::position, &Transform::setPosition); }
TweenPtr moveZ(Transform& t, float end, float d) { return axis(t, 2, end, d, &Transform::position, &Transform::setPosition); }

TweenPtr localMove(Transform& t, glm::vec3 end, float duration) {
    Transform* p = &t;
    return to<glm::vec3>([p] { return p->localPosition(); }, [p](glm::vec3 v) { p->setLocalPosition(v); }, end,
                         duration, owner(t));
}
TweenPtr localMoveX(Transform& t, float end, float d) {
    return axis(t, 0, end, d, &Transform::localPosition, &Transform::setLocalPosition);
}
TweenPtr localMoveY(Transform& t, float end, float d) {
    return axis(t, 1, end, d, &Transform::localPosition, &Transform::setLocalPosition);
}
TweenPtr localMoveZ(Transform& t, float end, float d) {
    return axis(t, 2, end, d, &Transform::localPosition, &Transform::setLocalPosition);
}

TweenPtr anchorPos(RectTransform& t, glm::vec2 end, float duration) {
    RectTransform* p = &t;
    return to<glm::vec2>([p] { return p->anchoredPosition; }, [p](glm::vec2 v) { p->anchoredPosition = v; }, end,
                         duration, owner(t));
}

TweenPtr scale(Transform& t, glm::vec3 end, float duration) {
    Transform* p = &t;
    return to<glm::vec3>([p] { return p->localScale(); }, [p](glm::vec3 v) { p->setLocalScale(v); }, end, duration,
                         owner(t));
}
TweenPtr scale(Transform& t, float uniformEnd, float duration) { return scale(t, glm::vec3(uniformEnd), duration); }

std::shared_ptr<RotationTween> rotate(Transform& t, glm::vec3 endDegrees, float duration, RotateMode mode) {
    Transform* p = &t;
    auto r = TweenManager::make<RotationTween>([p] { return p->rotation(); }, [p](glm::quat q) { p->setRotation(q); },
                                               endDegrees, duration, mode);
    // setTarget returns the base TweenPtr, so the call stands alone and r keeps its RotationTween
    // type for the caller.
    r->setTarget(owner(t));
    return r;
}
std::shared_ptr<RotationTween> localRotate(Transform& t, glm::vec3 endDegrees, float duration, RotateMode mode) {
    Transform* p = &t;
    auto r = TweenManager::make<RotationTween>([p] { return p->localRotation(); },
                                               [p](glm::quat q) { p->setLocalRotation(q); }, endDegrees, duration, mode);
    r->setTarget(owner(t));
    return r;
}

TweenPtr orthoSize(Camera& c, float end, float duration) {
    Camera* p = &c;
    // Bound to the camera itself, not to its game object, so kill with a transform does not match
    // this tween; kill with the camera does.
    return to<float>([p] { return p->orthographicSize; }, [p](float v) { p->orthographicSize = v; }, end, duration, p);
}

TweenPtr fade(std::function<float()> get, std::function<void(float)> set, float end, float duration,
              const SceneThing* target) {
    // With a null target no object's destruction stops the tween, so whatever the two functions
    // use must outlive it.
    return to<float>(std::move(get), std::move(set), end, duration, target);
}
TweenPtr fontSize(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                  const SceneThing* target) {
    return to<float>(std::move(get), std::move(set), end, duration, target);
}

// The interface tweens (fade of a group or graphic, font size of a text) live with the
// interface toolkit: ui/InterfaceTweens.cpp.

std::shared_ptr<ShakeTween> shake(ShakeTween::Channel channel, float duration, glm::vec3 strength, float vibrato,
                                  float randomness, bool snapping, bool fadeOut, const SceneThing* target) {
    auto s = TweenManager::make<ShakeTween>(std::move(channel), duration, strength, vibrato, randomness, snapping,
                                            fadeOut);
    if (target) s->setTarget(target);
    return s;
}

namespace {
// A channel over a vector property whose rest value is kept by the channel itself.
template <class Get, class Set>
ShakeTween::Channel vectorChannel(Get get, Set set) {
    // Both lambdas need the same rest value after this function has returned, and std::function
    // copies its captures, so the value lives on the heap with shared ownership.
    auto rest = std::make_shared<glm::vec3>(0.0f);
    // Offsets are added to the saved rest, not to the current value, so errors do not pile up:
    // with rest 5, offsets 2, -1 and 0 write 7, 4 and 5. What another tween writes to the same
    // property meanwhile is overwritten.
    return {[rest, get] { *rest = get(); }, [rest, set](glm::vec3 o) { set(*rest + o); }};
}
}  // namespace

std::shared_ptr<ShakeTween> shakePosition(Transform& t, float duration, glm::vec3 strength, float vibrato,
                                          float randomness, bool snapping, bool fadeOut) {
    Transform* p = &t;
    return shake(vectorChannel([p] { return p->position(); }, [p](glm::vec3 v) { p->setPosition(v); }), duration,
                 strength, vibrato, randomness, snapping, fadeOut, owner(t));
}
std::shared_ptr<ShakeTween> shakeLocalPosition(Transform& t, float duration, glm::vec3 strength, float vibrato,
                                               float randomness, bool snapping, bool fadeOut) {
    Transform* p = &t;
    return shake(vectorChannel([p] { return p->localPosition(); }, [p](glm::vec3 v) { p->setLocalPosition(v); }),
                 duration, strength, vibrato, randomness, snapping, fadeOut, owner(t));
}
std::shared_ptr<ShakeTween> shakeAnchorPos(RectTransform& t, float duration, glm::vec2 strength, float vibrato,
                                           float randomness, bool snapping, bool fadeOut) {
    RectTransform* p = &t;
    // The z of both rest and strength is 0, which makes the shake flat: its directions stay in the
    // xy plane, and nothing is lost when the result is cut back to two components.
    return shake(vectorChannel([p] { return glm::vec3(p->anchoredPosition, 0.0f); },
                               [p](glm::vec3 v) { p->anchoredPosition = glm::vec2(v); }),
                 duration, glm::vec3(strength, 0.0f), vibrato, randomness, snapping, fadeOut, owner(t));
}
std::shared_ptr<ShakeTween> shakeRotation(Transform& t, float duration, glm::vec3 strength, float vibrato,
                                          float randomness, bool fadeOut) {
    Transform* p = &t;
    auto rest = std::make_shared<glm::quat>(1, 0, 0, 0);
    // Multiplying on the right turns about the object's own axes, and a zero offset is the
    // identity, so the last point gives back the rest rotation.
    ShakeTween::Channel ch{[p, rest] { *rest = p->localRotation(); },
                           [p, rest](glm::vec3 o) { p->setLocalRotation(*rest * glm::quat(glm::radians(o))); }};
    return shake(std::move(ch), duration, strength, vibrato, randomness, false, fadeOut, owner(t));
}
std::shared_ptr<ShakeTween> shakeScale(Transform& t, float duration, glm::vec3 strength, float vibrato,
                                       float randomness, bool fadeOut) {
    Transform* p = &t;
    return shake(vectorChannel([p] { return p->localScale(); }, [p](glm::vec3 v) { p->setLocalScale(v); }), duration,
                 strength, vibrato, randomness, false, fadeOut, owner(t));
}

// An empty sequence has no length and completes at its first advance, so place its steps before
// the manager's next tick.
std::shared_ptr<Sequence> sequence() { return TweenManager::make<Sequence>(); }

TweenPtr delayedCall(float delay, std::function<void()> fn, const SceneThing* target) {
    // The callback sits at time 0 of a sequence of length 0, so the delay does the waiting: with
    // delay 2, gotoTime returns early until 2 s, then renders once, which runs fn, and finishes.
    // An empty fn is not placed, and the sequence just ends.
    auto s = sequence();
    s->appendCallback(std::move(fn));
    s->setDelay(delay);
    if (target) s->setTarget(target);
    return s;
}

// Steps of a sequence are not matched, even when bound to the target; to stop them, kill the
// sequence.
int kill(const SceneThing* target, bool complete) { return TweenManager::instance().kill(target, complete); }
int kill(const Transform& t, bool complete) { return kill(owner(t), complete); }

}  // namespace vantrel::Tweens
