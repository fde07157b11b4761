/*
 * Turns a pointer click into onClick while active, enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace vantrel {

void Button::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.raise();
}

}  // namespace vantrel
