/*
 * Answers both pointer-over-UI questions by asking EventSystem, with no state kept here.
 */
#include "engine/Input.h"

#include "engine/ui/EventSystem.h"

namespace vantrel {

bool Input::isPointerOverUI() { return EventSystem::isPointerOverUI(); }
bool Input::isPointerOverUI(int fingerId) { return EventSystem::isPointerOverUI(fingerId); }

}  // namespace vantrel
