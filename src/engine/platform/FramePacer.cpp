#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace vantrel {

double FramePacer::waitAfter(double now, bool presented) {
    if (presented && _lastEnd >= 0) {
        // How long a presented frame takes from the end of the last wait: with working vsync
        // at this rate, about a period, however little the frame's own work.
        double took = now - _lastEnd;
        _presentedPace = _presentedPace <= 0 ? took : _presentedPace * 0.9 + took * 0.1;
        _displayPaces = _presentedPace >= _period * 0.9;
    }
    double wait = 0;
    if (presented && _displayPaces) {
        _due = -1;  // the display sets the beat; no timeline of our own
    } else if (_due < 0 || now - _due > _period) {
        _due = now;  // the first frame, or one that overran its period: a new timeline from here
    } else {
        _due += _period;  // `_due` was when the frame that just ended was due; now the next one
        wait = std::max(0.0, _due - now);
    }
    _lastEnd = now + wait;
    return wait;
}

}  // namespace vantrel
