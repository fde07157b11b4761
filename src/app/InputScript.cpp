/*
 * Turns a JSON list of timed pointer events into mouse input for the running backend.
 * loadInputScript reads the file, and parseInputScript checks and sorts its events. An InputScript
 * then walks the sorted list with _next, and its sink turns each due event into calls on the
 * headless backend or into SDL events. The sorting has to come first, because feed() looks only at
 * the next undelivered event and stops when that one is not due.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/base/Value.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/SdlBackend.h"

namespace vantrel {

namespace {

std::optional<PointerEvent> parseEvent(const Value& v, size_t index, std::string& error) {
    std::string which = "event " + std::to_string(index + 1);
    if (!v.is_object()) {
        error = which + " is not an object";
        return std::nullopt;
    }
    for (const char* member : {"at", "x", "y"})
        if (!v.contains(member) || !v[member].is_number()) {
            error = which + " has no number \"" + member + "\"";
            return std::nullopt;
        }
    PointerEvent e;
    e.at = v["at"].get<double>();
    e.position = {v["x"].get<float>(), v["y"].get<float>()};
    // A kind that is missing or not a string matches none of the three names and ends in the error
    // below.
    std::string kind = v.contains("kind") && v["kind"].is_string() ? v["kind"].get<std::string>() : "";
    if (kind == "down") e.kind = PointerEvent::Kind::Down;
    else if (kind == "move") e.kind = PointerEvent::Kind::Move;
    else if (kind == "up") e.kind = PointerEvent::Kind::Up;
    else {
        error = which + " has no \"kind\" of \"down\", \"move\" or \"up\"";
        return std::nullopt;
    }
    return e;
}

void feedHeadless(HeadlessBackend& backend, const PointerEvent& e) {
    float height = static_cast<float>(backend.screenSize().y);
    // Flips y to an origin at the bottom: with a height of 1920, y 800 becomes 1120. The move
    // comes before the button, so a press or release lands at the event's own position.
    backend.mouseMove({e.position.x, height - e.position.y});
    if (e.kind == PointerEvent::Kind::Down) backend.mouseDown(0);
    if (e.kind == PointerEvent::Kind::Up) backend.mouseUp(0);
}

// Pushed into SDL's queue, the event takes the same road as a real mouse's: the backend
// reads it in the next frame's input phase.
void feedWindow(SdlBackend& backend, const PointerEvent& e) {
    SDL_Window* window = backend.window();
    if (!window) return;
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    glm::vec2 drawn = glm::vec2(backend.screenSize());
    // Window pixels of the drawn frame to the window's own coordinates (they differ on high-DPI screens).
    int x = static_cast<int>(std::lround(e.position.x * static_cast<float>(ww) / drawn.x));
    // Y needs no flip, as SDL's window origin is top left too. In a window 960 high drawn at 1920,
    // y 800 becomes 400.
    int y = static_cast<int>(std::lround(e.position.y * static_cast<float>(wh) / drawn.y));
    SDL_Event ev{};
    if (e.kind == PointerEvent::Kind::Move) {
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = SDL_GetWindowID(window);
        ev.motion.x = x;
        ev.motion.y = y;
    } else {
        bool down = e.kind == PointerEvent::Kind::Down;
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.windowID = SDL_GetWindowID(window);
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = x;
        ev.button.y = y;
    }
    SDL_PushEvent(&ev);
}

}  // namespace

std::optional<std::vector<PointerEvent>> parseInputScript(const std::string& text, std::string& error) {
    Value doc;
    try {
        doc = Value::parse(text);
    } catch (const std::exception& e) {
        error = std::string("does not parse as JSON: ") + e.what();
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = "is not a JSON array of events";
        return std::nullopt;
    }
    std::vector<PointerEvent> events;
    for (size_t i = 0; i < doc.size(); ++i) {
        // One bad event rejects the whole script, so a run never plays part of one.
        std::optional<PointerEvent> e = parseEvent(doc[i], i, error);
        if (!e) return std::nullopt;
        events.push_back(*e);
    }
    // Stable, so a down and an up with the same time cannot swap into an up before its down.
    std::stable_sort(events.begin(), events.end(), [](const PointerEvent& a, const PointerEvent& b) { return a.at < b.at; });
    return events;
}

std::optional<std::vector<PointerEvent>> loadInputScript(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parseInputScript(text.str(), error);
}

// The sink keeps a plain pointer to the backend, so it must not be called after that backend is
// gone. With any other backend the events are dropped, yet feed() still counts them as delivered.
InputScript::Sink InputScript::backendSink() {
    Backend& backend = Engine::instance().backend();
    if (auto* headless = dynamic_cast<HeadlessBackend*>(&backend))
        return [headless](const PointerEvent& e) { feedHeadless(*headless, e); };
    if (auto* window = dynamic_cast<SdlBackend*>(&backend))
        return [window](const PointerEvent& e) { feedWindow(*window, e); };
    return [](const PointerEvent&) {};
}

void InputScript::feed(double now) {
    bool pressedOrReleased = false;
    while (_next < _events.size() && _events[_next].at <= now + 1e-9) {
        const PointerEvent& e = _events[_next];
        bool button = e.kind != PointerEvent::Kind::Move;
        // _next stays on the held-back event and later moves wait behind it, so the order is kept.
        // With a down at 1.50 and an up at 1.51, a frame at 1.52 sends the down and the next frame
        // the up.
        if (button && pressedOrReleased) break;
        pressedOrReleased = pressedOrReleased || button;
        if (_sink) _sink(e);
        ++_next;
    }
}

}  // namespace vantrel
