/*
 * Shows the collected log on screen. Waking enters the logging state, which attaches the log and
 * calls refresh() at once and then on its frames.
 */
#include "screens/console/UIConsole.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "screens/console/AdDebugger.h"
#include "screens/console/ConsoleLog.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

void UIConsole::Register() {
    registerLayout();
    AdDebugger::Register();
}

UIConsole* UIConsole::Make() {
    GameObject* g = Helpers::Create(kTemplate);
    UIConsole* console = g ? g->getComponent<UIConsole>() : nullptr;
    if (!console) return nullptr;
    Helpers::SetCanvasLayer(g, CanvasManager::Layer::TopMost);
    return console;
}

void UIConsole::awake() {
    MonoStateMachine::awake();
    toState<StateLogging>();
}

void UIConsole::refresh() {
    ConsoleLog::Drain();
    // Draining comes first so that new lines count in this check. Without a text the revision is
    // not noted as shown, so a text set later still gets the lines.
    if (ConsoleLog::Revision() == _shownRevision || !_text) return;
    _shownRevision = ConsoleLog::Revision();
    _text->text = ConsoleLog::Text();
}

void UIConsole::StateLogging::enter() {
    MonoState::enter();
    ConsoleLog::Attach();
    m->refresh();
}

void UIConsole::StateLogging::onFrame() { m->refresh(); }

}  // namespace vantrel
