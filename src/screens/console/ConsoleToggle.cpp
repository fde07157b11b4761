/*
 * Creates the debug console on the first back-quote press and switches it between hidden and shown
 * on later ones.
 */
#include "screens/console/ConsoleToggle.h"

#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "screens/console/ConsoleLog.h"
#include "screens/console/UIConsole.h"

namespace vantrel {

void installDevConsole(Scene& scene) {
    UIConsole::Register();
    // Attached before the panel exists, so its first opening can show messages logged earlier.
    ConsoleLog::Attach();
    scene.createObject("ConsoleToggle")->addComponent<ConsoleToggle>();
}

void ConsoleToggle::update() {
    if (Input::getKeyDown(KeyCode::BackQuote)) toggle();
}

void ConsoleToggle::toggle() {
    if (!_console) {
        _console = UIConsole::Make();
        return;
    }
    GameObject& g = _console->gameObject();
    g.setActive(!g.activeSelf());
}

}  // namespace vantrel
