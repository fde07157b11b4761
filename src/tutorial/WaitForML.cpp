#include "tutorial/WaitForML.h"

namespace vantrel {

void WaitForML::play(std::function<void()> callback) {
    _callback = std::move(callback);
    if (!_ml || _ml->canAfford()) {
        if (auto done = std::move(_callback)) done();
        return;
    }
    _ml->activateEvents(0);
    // The expression keeps its listener, and the listener keeps this step, until it is met.
    _progress = _ml->onProgress.add([self = shared_from_this()](ZorvaneML*) { self->onProgress(); });
}

void WaitForML::onProgress() {
    if (!_callback || !_ml->canAfford()) return;
    _ml->onProgress.remove(_progress);
    _progress = {};
    _ml->dispose();
    auto done = std::move(_callback);
    _callback = nullptr;
    done();
}

}  // namespace vantrel
