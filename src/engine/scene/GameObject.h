#pragma once
// A named scene object: active flag, layer, tag, a transform and a list of components.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace vantrel {

class Component;
class Scene;

class GameObject : public SceneThing {
public:
    GameObject(Scene& scene, std::string name, bool rectTransform);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void setName(std::string n) { _name = std::move(n); }
    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer & 31; }
    const std::string& tag() const { return _tag; }
    void setTag(std::string t) { _tag = std::move(t); }
    bool compareTag(std::string_view t) const { return _tag == t; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void setActive(bool active);
    bool destroyPending() const { return _destroyPending; }

    Transform& transform() const { return *_transform; }
    // Null unless the object was made as an interface element.
    RectTransform* rectTransform() const { return _rect; }
    Scene& scene() const { return *_scene; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Like addComponent, but `setup` fills the component's fields before its awake() runs,
    // the way a scene file sets fields before the engine wakes the component.
    template <class T, class Setup>
    T* addComponentWith(Setup&& setup) {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        setup(*raw);
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : _components)
            if (!c->destroyPending())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (!c->destroyPending())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* getComponentInParent() const {
        for (Transform* t = _transform.get(); t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    // This object and its descendants, depth first in sibling order.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        auto all = getComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

private:
    friend class Transform;
    friend class Scene;
    friend class Component;

    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto* c : getComponents<T>()) out.push_back(c);
        for (Transform* ch : _transform->children()) ch->gameObject().collect<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);
    // Re-evaluates activeInHierarchy for this subtree after a parent or flag change.
    void hierarchyActiveChanged(bool wasActive);
    void refreshActive();

    Scene* _scene;
    std::string _name;
    std::unique_ptr<Transform> _transform;
    RectTransform* _rect = nullptr;  // the transform, when it is a RectTransform (asked very often)
    std::vector<std::unique_ptr<Component>> _components;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _dontDestroyOnLoad = false;
    uint64_t _sequence = 0;  // creation order across the scene
};

}  // namespace vantrel
