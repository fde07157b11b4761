#pragma once
// The guided tutorial of a new player's first start: buy twice, merge, open a crate, reach
// level 3, tap platform 1 for coins, reach level 4, read the reminder.

#include "tutorial/TutorialQueue.h"

namespace vantrel {

namespace FirstStartTutorial {

// The steps in their order (the cameras are the scene's main and interface cameras).
TutorialQueuePtr Build();
// Builds the queue and plays it; it lives until its last step has finished.
void Play();

}  // namespace FirstStartTutorial

}  // namespace vantrel
