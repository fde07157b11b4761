#pragma once
// The away-pay popup's "double" button, wired to the ad player: placement 1 is the
// away-double video; the popup pays the second amount itself when the video reports true.

namespace vantrel {

void wireAwayPayVideo();

}  // namespace vantrel
