#pragma once
// Waits until an expression over the player's record is met.

#include <memory>
#include <set>

#include "tutorial/ITutorialStep.h"
#include "zml/ZorvaneML.h"

namespace vantrel {

class WaitForML : public ITutorialStep, public std::enable_shared_from_this<WaitForML> {
public:
    explicit WaitForML(ZorvaneMLPtr ml) : _ml(std::move(ml)) {}
    void play(std::function<void()> callback) override;

    bool listening() const { return static_cast<bool>(_progress); }
    // Steps still listening; an engine reset drops them (and their expressions) with the game.
    static size_t WaitingCount() { return sWaiting.size(); }

private:
    void onProgress();

    // A listening step is owned here, not by its expression's listener: the expression belongs to
    // the step, so a listener holding the step would keep both alive for ever.
    static inline std::set<std::shared_ptr<WaitForML>> sWaiting;
    friend struct WaitForMLReset;

    ZorvaneMLPtr _ml;
    std::function<void()> _callback;
    EventHandle _progress;
};

}  // namespace vantrel
