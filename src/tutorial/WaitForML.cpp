/*
 * Finishes a step at once when it has no expression or the expression is already affordable;
 * otherwise activates the expression's events and checks again on each progress event. Finishing
 * unsubscribes, disposes the expression and leaves the waiting set before the callback runs, while
 * a reset unsubscribes without calling back.
 */
#include "tutorial/WaitForML.h"

#include "engine/base/ResetRegistry.h"

namespace vantrel {

struct WaitForMLReset {
    static void run() {
        auto waiting = std::move(WaitForML::sWaiting);
        WaitForML::sWaiting.clear();
        for (const auto& step : waiting)
            if (step->_ml && step->_progress) step->_ml->onProgress.remove(step->_progress);
    }
};

namespace {
[[maybe_unused]] const bool kWaitForMLReset = ResetRegistry::add("WaitForML", [] { WaitForMLReset::run(); });
}  // namespace

void WaitForML::play(std::function<void()> callback) {
    _callback = std::move(callback);
    if (!_ml || _ml->canAfford()) {
        if (auto done = std::move(_callback)) done();
        return;
    }
    _ml->activateEvents(0);
    sWaiting.insert(shared_from_this());
    _progress = _ml->onProgress.add([weak = weak_from_this()](ZorvaneML*) {
        if (auto self = weak.lock()) self->onProgress();
    });
}

void WaitForML::onProgress() {
    if (!_callback || !_ml->canAfford()) return;
    _ml->onProgress.remove(_progress);
    _progress = {};
    _ml->dispose();
    // Taken out before the call, so a further progress event finds `_callback` empty and returns.
    auto done = std::move(_callback);
    _callback = nullptr;
    auto keep = shared_from_this();  // the set may hold the last reference
    sWaiting.erase(keep);
    done();
}

}  // namespace vantrel
