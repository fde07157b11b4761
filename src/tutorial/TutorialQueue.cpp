#include "tutorial/TutorialQueue.h"

namespace vantrel {

void TutorialQueue::addStep(TutorialStepPtr step) {
    if (step) _steps.push_back(std::move(step));
}

void TutorialQueue::play(std::function<void()> callback) {
    _callback = std::move(callback);
    nextStep();
}

void TutorialQueue::nextStep() {
    if (_steps.empty()) {
        if (auto done = std::move(_callback)) done();
        return;
    }
    TutorialStepPtr step = std::move(_steps.front());
    _steps.pop_front();
    // The step's callback holds the queue, so a queue nobody else keeps lives until its end.
    step->play([self = shared_from_this()] { self->nextStep(); });
}

}  // namespace vantrel
