/*
 * Owns a scene object's transform and components, and carries activity changes down the hierarchy.
 * The effective state is cached: an object's own flag combined with its parent's cached state, so
 * parents are refreshed before children. Components wake the first time their object is active, on
 * attach or later.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

namespace vantrel {

GameObject::GameObject(Scene& scene, std::string name, bool rect)
    : _scene(&scene),
      _name(std::move(name)),
      _transform(rect ? std::make_unique<RectTransform>(*this) : std::make_unique<Transform>(*this)),
      _rect(rect ? static_cast<RectTransform*>(_transform.get()) : nullptr) {}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_gameObject = this;
    raw->_sequence = _scene->nextSequence();
    _components.push_back(std::move(c));
    if (_activeInHierarchy && !_destroyPending) {
        raw->_awoken = true;
        raw->awake();
        // Checked again because awake may have disabled or destroyed the component, or deactivated
        // the object.
        if (raw->_enabled && !raw->_destroyPending && _activeInHierarchy) raw->enable();
    }
}

void GameObject::setActive(bool active) {
    if (_activeSelf == active) return;
    bool was = _activeInHierarchy;
    _activeSelf = active;
    hierarchyActiveChanged(was);
}

void GameObject::refreshActive() {
    Transform* p = _transform->parent();
    _activeInHierarchy = _activeSelf && (!p || p->gameObject()._activeInHierarchy);
}

void GameObject::hierarchyActiveChanged(bool wasActive) {
    refreshActive();
    bool now = _activeInHierarchy;
    if (now != wasActive && !_destroyPending) {
        // By index, with the size reread, because callbacks may add components and reallocate the
        // vector.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component* c = _components[i].get();
            if (c->_destroyPending) continue;
            if (now) {
                if (!c->_awoken) {
                    c->_awoken = true;
                    c->awake();
                }
                if (c->_enabled && !c->_enabledCalled && _activeInHierarchy) c->enable();
            } else if (c->_enabledCalled) {
                c->disable();
            }
        }
    }
    // Children follow; copy because a callback may reparent.
    auto children = _transform->children();
    // Each child compares against its own previous state, so one switched off by its own flag gets
    // no callbacks when the parent changes.
    for (Transform* ch : children) {
        GameObject& g = ch->gameObject();
        g.hierarchyActiveChanged(g._activeInHierarchy);
    }
}

}  // namespace vantrel
