#pragma once
// The popups of idle time: the away-pay popup and the asleep overlay. Installing registers
// their layouts and hands them the gameplay's away settlement and sleep.

namespace vantrel {

void installAwayScreens();

}  // namespace vantrel
