#pragma once
// The on-screen log for developers: every message the engine logs, newest first, on a dark
// panel over the top half of the screen above everything else. Touches go through it to the
// game. Nothing in the game flow makes one: UIConsole::Make() does, or the backquote key of
// a dev build (ConsoleToggle).
//
// The lines come from ConsoleLog, which keeps listening for the life of the process; the
// panel rebuilds its text only in frames after a new line came in, and a hidden (inactive)
// panel costs nothing.

#include <cstdint>
#include <limits>

#include "core/MonoStateMachine.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Text;

class UIConsole : public MonoStateMachine {
public:
    static constexpr const char* kTemplate = "UIConsole";

    // Registers the templates of the console and of the ad debugger.
    static void Register();
    // A new console on the TopMost layer; null without its template.
    static UIConsole* Make();

    // Set by the template.
    Ref<Text> _text;

    void awake() override;

    class StateLogging;

private:
    static void registerLayout();  // UIConsoleLayout.cpp
    void refresh();

    uint64_t _shownRevision = std::numeric_limits<uint64_t>::max();
};

class UIConsole::StateLogging : public MonoState<UIConsole> {
public:
    void enter() override;
    void onFrame() override;
};

}  // namespace vantrel
