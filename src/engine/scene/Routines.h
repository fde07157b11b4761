#pragma once
// Waits hosted by components: resume a callback after game seconds, at the next frame, or when
// a condition holds. A wait whose host has been destroyed (or is being destroyed this frame)
// ends without running.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Object.h"

namespace vantrel {

class Component;

class Routines {
public:
    void waitSeconds(Component* host, double seconds, std::function<void()> then);
    void waitNextFrame(Component* host, std::function<void()> then);
    void waitUntil(Component* host, std::function<bool()> condition, std::function<void()> then);

    // Runs every wait that is due, in the order they were started. Waits started while this
    // runs are first checked at the next frame.
    void tick(double now, int64_t frame);
    size_t pending() const { return _waits.size(); }
    void clear() { _waits.clear(); }

private:
    struct Wait {
        Ref<Component> host;
        double due;              // for timed waits
        int64_t startFrame;      // the frame that started it
        std::function<bool()> condition;  // for condition waits
        std::function<void()> then;
    };
    std::vector<Wait> _waits;
    std::vector<Wait> _spare;
};

}  // namespace vantrel
