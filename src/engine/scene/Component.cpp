/*
 * Keeps a component's enabled flag in step with its callbacks and its listing in the scene, and
 * forwards waits to the shared Routines with itself as host. Owner access goes through
 * _gameObject, which must be attached first.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Routines.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

namespace vantrel {

Transform& Component::transform() const { return _gameObject->transform(); }
Scene& Component::scene() const { return _gameObject->scene(); }

bool Component::isActiveAndEnabled() const {
    return _enabled && !_destroyPending && _gameObject->activeInHierarchy();
}

void Component::setEnabled(bool e) {
    if (_enabled == e) return;
    _enabled = e;
    // On an inactive object only the flag changes; GameObject acts on it at activation.
    if (_destroyPending || !_gameObject->activeInHierarchy()) return;
    if (e && !_enabledCalled) enable();
    else if (!e && _enabledCalled) disable();
}

void Component::enable() {
    // Set before onEnable, so a setEnabled(false) inside that callback still reaches disable.
    _enabledCalled = true;
    _gameObject->scene().list(this);
    onEnable();
}

void Component::disable() {
    _enabledCalled = false;
    _gameObject->scene().unlist(this);
    onDisable();
}

void Component::waitSeconds(double seconds, std::function<void()> then) {
    Stage::routines().waitSeconds(this, seconds, std::move(then));
}
void Component::waitNextFrame(std::function<void()> then) {
    Stage::routines().waitNextFrame(this, std::move(then));
}
void Component::waitUntil(std::function<bool()> condition, std::function<void()> then) {
    Stage::routines().waitUntil(this, std::move(condition), std::move(then));
}

}  // namespace vantrel
