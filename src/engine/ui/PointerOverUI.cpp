// Input::isPointerOverUI (declared with the rest of the input in platform/Input.h) asks the
// interface's hit test, so it is defined here, with the event system that answers it.

#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

namespace vantrel {

bool Input::isPointerOverUI() { return EventSystem::isPointerOverUI(); }
bool Input::isPointerOverUI(int fingerId) { return EventSystem::isPointerOverUI(fingerId); }

}  // namespace vantrel
