#pragma once
// Base of everything that lives in a scene (objects and components). A scene thing can be
// destroyed while others still point at it, so such pointers are held as Ref<T>, which reads
// as null once the target is gone (the way "obj == null" works in the engine's model).

#include <memory>
#include <string>

namespace vantrel {

class SceneThing {
public:
    SceneThing() : _life(std::make_shared<char>(0)) {}
    SceneThing(const SceneThing&) = delete;
    SceneThing& operator=(const SceneThing&) = delete;
    virtual ~SceneThing() = default;

    std::weak_ptr<void> lifeToken() const { return _life; }

private:
    std::shared_ptr<char> _life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _p(p) {
        if (p) _life = p->lifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return _life.expired() ? nullptr : _p; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { *this = Ref(); }

private:
    T* _p = nullptr;
    std::weak_ptr<void> _life;
};

}  // namespace vantrel
