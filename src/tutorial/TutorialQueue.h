#pragma once
// Tutorial steps played strictly one after another, oldest first. The queue keeps itself
// alive while it plays, so whoever builds it may drop it after play().

#include <deque>
#include <functional>
#include <memory>

#include "tutorial/ITutorialStep.h"

namespace vantrel {

class TutorialQueue : public std::enable_shared_from_this<TutorialQueue> {
public:
    void addStep(TutorialStepPtr step);
    // Plays the steps; `callback` (may be empty) runs once the last one has finished.
    void play(std::function<void()> callback);
    size_t count() const { return _steps.size(); }

private:
    void nextStep();

    std::deque<TutorialStepPtr> _steps;
    std::function<void()> _callback;
};

using TutorialQueuePtr = std::shared_ptr<TutorialQueue>;

}  // namespace vantrel
