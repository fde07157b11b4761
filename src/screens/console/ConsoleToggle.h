#pragma once
// The backquote key shows and hides the debug console (dev builds put one on the main scene):
// the first press makes the console, later presses hide and show it again. A hidden console
// is inactive, so it neither updates nor draws.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Scene;
class UIConsole;

// Registers the console's templates, starts collecting log lines at once (so the console shows
// what happened before its first opening) and puts the key's toggle on the scene.
void installDevConsole(Scene& scene);

class ConsoleToggle : public Component {
public:
    void update() override;
    void toggle();

    UIConsole* console() const { return _console.get(); }

private:
    Ref<UIConsole> _console;
};

}  // namespace vantrel
