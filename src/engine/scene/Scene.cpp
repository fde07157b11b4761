#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Component.h"

namespace vantrel {

Scene::Scene() {
    // kept across resets: serials stay unique for the whole process
    static uint64_t serials = 0;
    _serial = ++serials;
}

Scene::~Scene() { destroyAll(); }

// Ids run from 0 in the order kinds are first asked for, so they index _lists directly but can
// differ between runs and must not be saved.
int Scene::nextKindId() {
    // kept across resets: ids stay unique for the whole process
    static int next = 0;
    return next++;
}

void Scene::list(Component* c) {
    int kind = c->listKind();
    if (kind < 0) return;
    if (static_cast<size_t>(kind) >= _lists.size()) _lists.resize(static_cast<size_t>(kind) + 1);
    auto& v = _lists[static_cast<size_t>(kind)];
    // The search finds both the place that keeps the list sorted and, when c is already there, c
    // itself, so listing twice changes neither the list nor its version.
    auto at = std::lower_bound(v.begin(), v.end(), c, listedBefore);
    if (at != v.end() && *at == c) return;
    v.insert(at, c);
    ++_listsVersion;
}

void Scene::unlist(Component* c) {
    int kind = c->listKind();
    if (kind < 0 || static_cast<size_t>(kind) >= _lists.size()) return;
    auto& v = _lists[static_cast<size_t>(kind)];
    auto at = std::lower_bound(v.begin(), v.end(), c, listedBefore);
    if (at == v.end() || *at != c) return;
    v.erase(at);
    ++_listsVersion;
}

// Binary search in list and unlist relies on this order, so the sequence numbers of a listed
// component and its object must not change. A component numbered 9 on object 3 comes before one
// numbered 7 on object 5.
bool Scene::listedBefore(const Component* a, const Component* b) {
    // The order of a whole-scene scan: objects by creation, then components by creation.
    uint64_t oa = a->_gameObject->_sequence, ob = b->_gameObject->_sequence;
    return oa != ob ? oa < ob : a->_sequence < b->_sequence;
}

const std::vector<Component*>& Scene::listedOfKind(int kind) const {
    static const std::vector<Component*> none;
    return kind >= 0 && static_cast<size_t>(kind) < _lists.size() ? _lists[static_cast<size_t>(kind)] : none;
}

GameObject* Scene::adopt(std::unique_ptr<GameObject> obj, Transform* parent) {
    GameObject* raw = obj.get();
    raw->_sequence = nextSequence();
    _objects.push_back(std::move(obj));
    if (parent) {
        // The link is set by hand on both sides, so the cached world matrix and the active state,
        // which depend on the parent, are refreshed right after.
        raw->_transform->_parent = parent;
        parent->_children.push_back(raw->_transform.get());
        raw->_transform->markDirty();
        raw->refreshActive();
    }
    return raw;
}

GameObject* Scene::createObject(std::string name, Transform* parent) {
    return adopt(std::make_unique<GameObject>(*this, std::move(name), false), parent);
}

GameObject* Scene::createUIObject(std::string name, Transform* parent) {
    return adopt(std::make_unique<GameObject>(*this, std::move(name), true), parent);
}

void Scene::markDestroyed(GameObject* obj) {
    if (obj->_destroyPending) return;
    obj->_destroyPending = true;
    _hasPendingObjects = true;
    // Components are flagged but not queued: tearDown deals with them when the object goes.
    for (auto& c : obj->_components) c->_destroyPending = true;
    for (Transform* ch : obj->_transform->children()) markDestroyed(&ch->gameObject());
}

void Scene::destroy(GameObject* obj) {
    if (obj) markDestroyed(obj);
}

void Scene::destroy(Component* c) {
    // The flag keeps a component from being queued twice, which would leave a dangling pointer in
    // the queue once the first entry had freed it.
    if (!c || c->_destroyPending) return;
    c->_destroyPending = true;
    _pendingComponents.push_back(c);
}

void Scene::tearDown(GameObject* obj) {
    for (size_t i = 0; i < obj->_components.size(); ++i) {
        Component* c = obj->_components[i].get();
        if (c->_enabledCalled) c->disable();
        if (c->_awoken) {
            c->_awoken = false;
            c->onDestroy();
        }
    }
}

void Scene::flushDestroyed() {
    // Callbacks may destroy more; loop until nothing is pending.
    while (_hasPendingObjects || !_pendingComponents.empty()) {
        // The batch is moved out so that a component destroyed by a callback lands in the emptied
        // member and waits for the next round of the outer loop.
        auto comps = std::move(_pendingComponents);
        _pendingComponents.clear();
        for (Component* c : comps) {
            GameObject* owner = c->_gameObject;
            if (owner->_destroyPending) continue;  // goes with its object below
            if (c->_enabledCalled) c->disable();
            if (c->_awoken) c->onDestroy();
            auto& list = owner->_components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        if (!_hasPendingObjects) continue;
        _hasPendingObjects = false;
        std::vector<GameObject*> dying;
        for (auto& o : _objects)
            if (o->_destroyPending) dying.push_back(o.get());
        // The whole batch is torn down before any of it is freed, so an onDestroy can still reach
        // the other objects in it.
        for (GameObject* o : dying) tearDown(o);
        for (GameObject* o : dying) {
            Transform* p = o->_transform->parent();
            // Only the top of a dying branch has to leave its parent: a surviving parent would
            // otherwise keep a dangling child pointer, while links inside the branch go with it.
            if (p && !p->gameObject()._destroyPending) o->_transform->detachFromParent();
        }
        std::erase_if(_objects, [](auto& o) { return o->_destroyPending; });
    }
}

void Scene::destroyImmediate(GameObject* obj) {
    if (!obj) return;
    markDestroyed(obj);
    // The flush takes everything pending, not just obj, so objects destroyed earlier in the frame
    // go now too.
    flushDestroyed();
}

// A plain name matches at any depth, but "Menu/Play" needs an active root called Menu. When that
// root has no active Play, the search goes on to the next root of the same name.
GameObject* Scene::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : _objects) {
        if (o->_destroyPending || !o->activeInHierarchy() || o->name() != first) continue;
        if (slash == std::string_view::npos) return o.get();
        if (o->_transform->parent()) continue;  // a path starts at a root
        Transform* t = o->_transform->find(path.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : _objects)
        if (!o->_transform->parent() && !o->_destroyPending) out.push_back(o.get());
    return out;
}

void Scene::dontDestroyOnLoad(GameObject* obj) {
    // load reads the flag on roots only, so it goes on the root the object has at this moment;
    // moving the object under another root later does not carry it along.
    if (obj) obj->_transform->root()->gameObject()._dontDestroyOnLoad = true;
}

void Scene::load(const std::function<void(Scene&)>& builder) {
    for (GameObject* r : roots())
        if (!r->_dontDestroyOnLoad) markDestroyed(r);
    flushDestroyed();
    if (builder) builder(*this);
}

template <class Fn>
void Scene::forEachLive(Fn&& fn) {
    // The counts are taken up front so that what a callback adds at the end waits for a later
    // pass. Indexing, unlike iterators, survives the reallocation that adding can cause.
    const size_t n = _objects.size();
    for (size_t i = 0; i < n && i < _objects.size(); ++i) {
        GameObject* o = _objects[i].get();
        if (!o->_activeInHierarchy || o->_destroyPending) continue;
        const size_t m = o->_components.size();
        for (size_t j = 0; j < m && j < o->_components.size(); ++j) {
            Component* c = o->_components[j].get();
            // The object's state is read again for each component because an earlier callback may
            // have switched the object off.
            if (!c->_enabled || c->_destroyPending || !o->_activeInHierarchy) continue;
            fn(c);
        }
    }
}

void Scene::runFixedUpdates() {
    forEachLive([](Component* c) {
        if (c->_started) c->fixedUpdate();
    });
}

// Two full passes put the starts before the updates. An object created inside a start() lies
// beyond the first pass's count; the second pass reaches it but skips it as not started, so its
// start comes with the next call.
void Scene::runStartsAndUpdates() {
    forEachLive([](Component* c) {
        if (!c->_started) {
            c->_started = true;
            c->start();
        }
    });
    forEachLive([](Component* c) {
        if (c->_started) c->update();
    });
}

void Scene::broadcastPause(bool paused) {
    forEachLive([paused](Component* c) { c->onApplicationPause(paused); });
}
void Scene::broadcastFocus(bool focused) {
    forEachLive([focused](Component* c) { c->onApplicationFocus(focused); });
}
void Scene::broadcastQuit() {
    forEachLive([](Component* c) { c->onApplicationQuit(); });
}

void Scene::destroyAll() {
    // Unlike load, this ignores _dontDestroyOnLoad.
    for (auto& o : _objects) markDestroyed(o.get());
    flushDestroyed();
}

}  // namespace vantrel
