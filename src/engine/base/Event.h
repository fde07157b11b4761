#pragma once
// Plain synchronous events: listeners run in registration order; a listener may add or
// remove listeners (itself included) while the event is being raised.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantrel {

struct EventHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    EventHandle add(Listener fn) {
        if (!fn) return {};
        auto slot = std::make_shared<Slot>(Slot{++_nextId, std::move(fn), false});
        _slots.push_back(slot);
        return EventHandle{slot->id};
    }
    EventHandle operator+=(Listener fn) { return add(std::move(fn)); }

    // Safe during a raise: a removed listener that has not run yet in this raise does not run.
    void remove(EventHandle h) {
        for (size_t i = 0; i < _slots.size(); ++i) {
            if (_slots[i]->id == h.id) {
                _slots[i]->removed = true;
                if (_raising == 0) _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(i));
                else _dirty = true;
                return;
            }
        }
    }
    void operator-=(EventHandle h) { remove(h); }

    // Listeners added during the raise wait for the next one.
    void raise(Args... args) {
        const size_t n = _slots.size();
        ++_raising;
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->_raising == 0 && e->_dirty) e->compact();
            }
        } guard{this};
        for (size_t i = 0; i < n && i < _slots.size(); ++i) {
            std::shared_ptr<Slot> slot = _slots[i];
            if (!slot->removed) slot->fn(args...);
        }
    }
    void operator()(Args... args) { raise(args...); }

    bool empty() const {
        for (auto& s : _slots)
            if (!s->removed) return false;
        return true;
    }
    size_t size() const {
        size_t n = 0;
        for (auto& s : _slots) n += s->removed ? 0 : 1;
        return n;
    }
    void clear() {
        for (auto& s : _slots) s->removed = true;
        if (_raising == 0) _slots.clear();
        else _dirty = true;
    }

private:
    struct Slot {
        uint64_t id;
        Listener fn;
        bool removed;
    };
    void compact() {
        std::erase_if(_slots, [](const std::shared_ptr<Slot>& s) { return s->removed; });
        _dirty = false;
    }

    std::vector<std::shared_ptr<Slot>> _slots;
    uint64_t _nextId = 0;
    int _raising = 0;
    bool _dirty = false;
};

}  // namespace vantrel
