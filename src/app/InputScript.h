#pragma once
// Timed pointer events from a file (--input), fed to the input layer as the mouse's left
// button, in a window and headless alike:
//
//   [{"at": 1.5, "kind": "down", "x": 270, "y": 800}, {"at": 1.6, "kind": "up", "x": 270, "y": 800}]
//
// "at" is game time in seconds, "x" and "y" window pixels with the origin at the top left.
// An event is delivered in the first frame that starts at or after its time. A frame takes at
// most one press or release, so a down and an up that fall into one frame still reach the
// game as a click over two frames.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    double at = 0;
    Kind kind = Kind::Move;
    glm::vec2 position{0.0f};  // window pixels, origin top-left
};

// The events of a script in time order (ties keep file order), or nothing with one line in
// `error` naming the problem (the file does not parse, an event lacks a member, ...).
std::optional<std::vector<PointerEvent>> parseInputScript(const std::string& text, std::string& error);
std::optional<std::vector<PointerEvent>> loadInputScript(const std::string& file, std::string& error);

class InputScript {
public:
    using Sink = std::function<void(const PointerEvent&)>;

    InputScript(std::vector<PointerEvent> events, Sink sink) : _events(std::move(events)), _sink(std::move(sink)) {}
    // The sink of the running engine's backend: the headless backend's scripted mouse, or
    // mouse events pushed into the window's event queue.
    static Sink backendSink();

    // Hands every event due by game time `now` to the sink, up to the first second press or
    // release of this frame. Called between frames.
    void feed(double now);
    bool done() const { return _next >= _events.size(); }

private:
    std::vector<PointerEvent> _events;
    Sink _sink;
    size_t _next = 0;
};

}  // namespace vantrel
