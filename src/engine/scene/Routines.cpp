#include "engine/scene/Routines.h"

#include <limits>

#include "engine/base/Time.h"
#include "engine/scene/Component.h"

namespace vantrel {

void Routines::waitSeconds(Component* host, double seconds, std::function<void()> then) {
    _waits.push_back({Ref<Component>(host), Time::time() + seconds, Time::frameCount(), nullptr, std::move(then)});
}

void Routines::waitNextFrame(Component* host, std::function<void()> then) {
    _waits.push_back({Ref<Component>(host), -std::numeric_limits<double>::infinity(), Time::frameCount(), nullptr,
                      std::move(then)});
}

void Routines::waitUntil(Component* host, std::function<bool()> condition, std::function<void()> then) {
    _waits.push_back({Ref<Component>(host), -std::numeric_limits<double>::infinity(), Time::frameCount(),
                      std::move(condition), std::move(then)});
}

void Routines::tick(double now, int64_t frame) {
    if (_waits.empty()) return;
    // Callbacks may start new waits; they land in _waits and go behind the survivors, so the
    // list stays in start order.
    std::vector<Wait> current;
    current.swap(_waits);
    std::vector<Wait> survivors;
    survivors.swap(_spare);
    survivors.clear();
    for (auto& w : current) {
        if (!w.host || w.host->destroyPending()) continue;
        // A small tolerance so that a wait of 0.1 s is due at the frame whose summed frame
        // times print as 0.1.
        bool due = w.startFrame < frame && now + 1e-9 >= w.due && (!w.condition || w.condition());
        if (!w.host || w.host->destroyPending()) continue;  // the condition may have destroyed it
        if (due) {
            if (w.then) w.then();
        } else {
            survivors.push_back(std::move(w));
        }
    }
    for (auto& w : _waits) survivors.push_back(std::move(w));
    _waits.swap(survivors);
    survivors.clear();
    _spare.swap(survivors);
}

}  // namespace vantrel
