/*
 * Moves the callback into the timer, so the wait needs nothing from this object.
 */
#include "tutorial/Sleep.h"

#include "tutorial/TutorialWaits.h"

namespace vantrel {

void Sleep::play(std::function<void()> callback) { TutorialWaits::After(_duration, std::move(callback)); }

}  // namespace vantrel
