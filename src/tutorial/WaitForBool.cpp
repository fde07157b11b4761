/*
 * Polls a condition through TutorialWaits::Until, then runs the step's callback once. The
 * condition is a function passed in or one looked up by name at construction.
 */
#include "tutorial/WaitForBool.h"

#include "engine/platform/Log.h"
#include "tutorial/TutorialWaits.h"

namespace vantrel {

WaitForBool::WaitForBool(std::function<bool()> method) : _method(std::move(method)) {}

WaitForBool::WaitForBool(const std::string& methodName, Value parameters)
    : _methodName(methodName), _methodInfo(TutorialHelpers::Find(methodName)), _parameters(std::move(parameters)) {}

void WaitForBool::play(std::function<void()> callback) {
    _callback = std::move(callback);
    // Both lambdas hold the step, which keeps it alive between tries after the queue has let go of
    // it.
    TutorialWaits::Until([self = shared_from_this()] { return self->evalute(); },
                         [self = shared_from_this()] {
                             if (auto done = std::move(self->_callback)) done();
                         });
}

bool WaitForBool::evalute() {
    if (_method) return _method();
    if (!_methodInfo) {
        if (!_reported) Debug::logError("Tutorial: no TutorialHelpers function named \"" + _methodName + "\"");
        _reported = true;
        return true;
    }
    // The type is tested first, so get<bool> runs only on a boolean.
    Value result = _methodInfo(_parameters);
    return result.is_boolean() && result.get<bool>();
}

}  // namespace vantrel
