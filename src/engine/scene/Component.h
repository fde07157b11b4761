#pragma once
// A behaviour attached to a scene object. The engine calls the lifecycle operations:
//   awake        once, when the component first exists on an active object
//   onEnable     each time it becomes enabled on an active object
//   start        once, before its first update
//   update       every frame while enabled on an active object
//   fixedUpdate  every fixed step (0.02 s of game time) under the same condition
//   onDisable    when it stops being enabled and active
//   onDestroy    once, when it is destroyed (only if it had woken)
//   onApplicationPause/Focus/Quit when the app is paused, gains or loses focus, quits

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Object.h"

namespace vantrel {

class GameObject;
class Transform;
class Scene;

class Component : public SceneThing {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;
    // True from the destroy call on (the object dies at the end of the frame).
    bool destroyPending() const { return _destroyPending; }

    // The object's own lookups. G is only there to put off the lookup until a call, where
    // GameObject.h must be included: this header does not include it (it includes this one).
    template <class T, class G = GameObject>
    T* getComponent() const {
        return static_cast<G*>(_gameObject)->template getComponent<T>();
    }
    template <class T, class G = GameObject>
    T* getComponentInParent() const {
        return static_cast<G*>(_gameObject)->template getComponentInParent<T>();
    }

    // Waits hosted by this component; they end silently when the component is destroyed.
    // A wait is first checked in the frame after the one that started it.
    void waitSeconds(double seconds, std::function<void()> then);
    void waitNextFrame(std::function<void()> then);
    void waitUntil(std::function<bool()> condition, std::function<void()> then);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}

    // The kind under which the scene lists this component while it is enabled on an active
    // object (Scene::listed), or -1. A listed kind declares both
    //     using ListedKind = Renderer;
    //     int listKind() const override { return Scene::kindId<Renderer>(); }
    // and its subclasses inherit them.
    virtual int listKind() const { return -1; }

private:
    friend class GameObject;
    friend class Scene;

    // The only ways onEnable and onDisable are called: they also list and unlist the component.
    void enable();
    void disable();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // onEnable ran without a matching onDisable
    bool _destroyPending = false;
    uint64_t _sequence = 0;  // creation order across the scene
};

}  // namespace vantrel
