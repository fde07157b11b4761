#pragma once
// A pause of game time between two steps.

#include "tutorial/ITutorialStep.h"

namespace vantrel {

class Sleep : public ITutorialStep {
public:
    explicit Sleep(float duration) : _duration(duration) {}
    void play(std::function<void()> callback) override;

private:
    float _duration;
};

}  // namespace vantrel
