#pragma once
// Keeps a frame loop to its frame rate when presenting does not: no vertical sync (a virtual
// display reports it but returns at once), a display faster than the rate, or frames that
// present nothing because nothing changed. Frames are scheduled on a fixed timeline, so the
// rate holds exactly on average; a frame late by more than a whole period starts the timeline
// again instead of rushing to catch up. While presenting itself takes a frame's period (real
// vertical sync at the rate), the pacer stays out of the way.
//
//   FramePacer pacer(60);
//   ... frame ...; sleep(pacer.waitAfter(now(), presented));

namespace vantrel {

class FramePacer {
public:
    explicit FramePacer(double framesPerSecond = 60.0) : _period(1.0 / framesPerSecond) {}

    // Seconds to wait before the next frame, for a frame that ended at `now` (seconds on a
    // steady clock); `presented`: it showed a new picture.
    double waitAfter(double now, bool presented);
    double period() const { return _period; }
    // Whether the display was found to hold presented frames to the period by itself.
    bool displayPaces() const { return _displayPaces; }

private:
    double _period;
    double _due = -1;      // when the next frame is due (between calls)
    double _lastEnd = -1;  // when the last wait ended
    double _presentedPace = 0;  // a running mean of the time a presented frame took
    bool _displayPaces = false;
};

}  // namespace vantrel
