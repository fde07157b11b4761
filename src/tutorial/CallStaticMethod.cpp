/*
 * Runs the directly given action if there is one, otherwise the function found by name, and then
 * calls the callback before play returns.
 */
#include "tutorial/CallStaticMethod.h"

#include "engine/platform/Log.h"
#include "tutorial/TutorialHelpers.h"

namespace vantrel {

void CallStaticMethod::play(std::function<void()> callback) {
    if (_method) {
        _method();
    } else if (TutorialHelpers::Function f = TutorialHelpers::Find(_methodName)) {
        f(_parameters);
    } else {
        Debug::logError("Tutorial: no TutorialHelpers function named \"" + _methodName + "\"");
    }
    if (callback) callback();
}

}  // namespace vantrel
