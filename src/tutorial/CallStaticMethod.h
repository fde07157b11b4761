#pragma once
// Does one thing and goes on at once: runs an action given directly, or a TutorialHelpers
// function found by name with the step's parameters.

#include <string>

#include "engine/base/Value.h"
#include "tutorial/ITutorialStep.h"

namespace vantrel {

class CallStaticMethod : public ITutorialStep {
public:
    explicit CallStaticMethod(std::function<void()> method) : _method(std::move(method)) {}
    CallStaticMethod(const std::string& methodName, Value parameters = Value::array())
        : _methodName(methodName), _parameters(std::move(parameters)) {}

    // A name that finds no function logs one error naming it; the step still finishes.
    void play(std::function<void()> callback) override;

private:
    std::function<void()> _method;
    std::string _methodName;
    Value _parameters;
};

}  // namespace vantrel
