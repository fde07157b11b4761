#pragma once
// Waits until a condition holds: a function given directly, or a TutorialHelpers function
// found by name and called with the step's parameters.

#include <string>

#include "engine/base/Value.h"
#include "tutorial/ITutorialStep.h"
#include "tutorial/TutorialHelpers.h"

namespace vantrel {

class WaitForBool : public ITutorialStep, public std::enable_shared_from_this<WaitForBool> {
public:
    explicit WaitForBool(std::function<bool()> method);
    WaitForBool(const std::string& methodName, Value parameters = Value::array());

    void play(std::function<void()> callback) override;
    // Whether the condition holds now. A name that finds no function holds at once (after one
    // error naming it), so the tutorial goes on rather than waiting for ever.
    bool evalute();

private:
    std::function<bool()> _method;
    std::function<void()> _callback;
    std::string _methodName;
    TutorialHelpers::Function _methodInfo;
    Value _parameters;
    bool _reported = false;
};

}  // namespace vantrel
