#pragma once
// Waits until an expression over the player's record is met.

#include "tutorial/ITutorialStep.h"
#include "zml/ZorvaneML.h"

namespace vantrel {

class WaitForML : public ITutorialStep, public std::enable_shared_from_this<WaitForML> {
public:
    explicit WaitForML(ZorvaneMLPtr ml) : _ml(std::move(ml)) {}
    void play(std::function<void()> callback) override;

    bool listening() const { return static_cast<bool>(_progress); }

private:
    void onProgress();

    ZorvaneMLPtr _ml;
    std::function<void()> _callback;
    EventHandle _progress;
};

}  // namespace vantrel
