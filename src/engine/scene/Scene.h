#pragma once
// The scene: owns every scene object, runs the per-object lifecycle for the frame loop, and
// defers destruction to the end of the frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace vantrel {

class Scene {
public:
    Scene();
    ~Scene();
    // A number no other scene of this process has had: caches keyed by scene use it, since a
    // new scene may take a dead one's address.
    uint64_t serial() const { return _serial; }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object, under parent when given (keeping local values zero).
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    // The same for an interface element, whose transform is a RectTransform.
    GameObject* createUIObject(std::string name, Transform* parent = nullptr);

    // Marks the object and its children; they die at the end of the frame.
    void destroy(GameObject* obj);
    void destroy(Component* c);
    // Destroys at once (used at shutdown and by scene loads).
    void destroyImmediate(GameObject* obj);

    // The first active object with this name, or at this "a/b/c" path from a root.
    GameObject* find(std::string_view nameOrPath) const;
    std::vector<GameObject*> roots() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    // The first / every component of type T on an active object, in creation order. For a
    // listed kind (renderers, canvases, cameras, colliders: see Component::listKind) this reads
    // the scene's list of that kind, which holds only enabled ones; other types are found by a
    // scan of every object.
    template <class T>
    T* findObjectOfType() const {
        if constexpr (requires { typename T::ListedKind; }) {
            for (Component* c : listedOfKind(kindId<typename T::ListedKind>()))
                if (!c->destroyPending())
                    if (auto* t = dynamic_cast<T*>(c)) return t;
            return nullptr;
        } else {
            for (auto& o : _objects)
                if (o->activeInHierarchy() && !o->destroyPending())
                    if (auto* c = o->getComponent<T>()) return c;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        if constexpr (requires { typename T::ListedKind; }) {
            for (Component* c : listedOfKind(kindId<typename T::ListedKind>()))
                if (!c->destroyPending())
                    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        } else {
            for (auto& o : _objects)
                if (o->activeInHierarchy() && !o->destroyPending())
                    for (auto* c : o->getComponents<T>()) out.push_back(c);
        }
        return out;
    }

    // Listed kinds: a number per kind, and the enabled components of a kind on active objects,
    // in creation order (a list read). listsVersion() changes whenever any list changes.
    template <class Kind>
    static int kindId() {
        static const int id = nextKindId();
        return id;
    }
    template <class Kind>
    const std::vector<Component*>& listed() const {
        return listedOfKind(kindId<Kind>());
    }
    uint64_t listsVersion() const { return _listsVersion; }

    // The root of this object survives load().
    void dontDestroyOnLoad(GameObject* obj);
    // Replaces the scene: every root not kept across loads is destroyed at once, then the builder runs.
    void load(const std::function<void(Scene&)>& builder);

    // Frame loop hooks (called by Engine in its written order).
    void runFixedUpdates();
    void runStartsAndUpdates();
    void flushDestroyed();
    void broadcastPause(bool paused);
    void broadcastFocus(bool focused);
    void broadcastQuit();
    void destroyAll();

private:
    friend class GameObject;
    friend class Component;

    static int nextKindId();
    static bool listedBefore(const Component* a, const Component* b);
    const std::vector<Component*>& listedOfKind(int kind) const;
    void list(Component* c);
    void unlist(Component* c);
    uint64_t nextSequence() { return ++_sequence; }

    GameObject* adopt(std::unique_ptr<GameObject> obj, Transform* parent);
    void markDestroyed(GameObject* obj);
    void tearDown(GameObject* obj);
    template <class Fn>
    void forEachLive(Fn&& fn);

    std::vector<std::unique_ptr<GameObject>> _objects;  // creation order
    std::vector<Component*> _pendingComponents;
    bool _hasPendingObjects = false;
    std::vector<std::vector<Component*>> _lists;  // by kind id
    uint64_t _listsVersion = 0;
    uint64_t _sequence = 0;
    uint64_t _serial;
};

}  // namespace vantrel
