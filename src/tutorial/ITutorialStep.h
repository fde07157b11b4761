#pragma once
// One step of the guided tutorial: it shows, waits for or does something, then hands over.

#include <functional>
#include <memory>

namespace vantrel {

class ITutorialStep {
public:
    virtual ~ITutorialStep() = default;
    // Starts the step; the step calls `callback` exactly once, when it has finished.
    virtual void play(std::function<void()> callback) = 0;
};

using TutorialStepPtr = std::shared_ptr<ITutorialStep>;

}  // namespace vantrel
