#include "tutorial/Tapigator3D.h"

#include "engine/platform/Input.h"
#include "engine/render/Camera.h"

namespace vantrel {

void Tapigator3D::TouchTracker::update() {
    glm::vec2 at;
    if (Input::touchCount() > 0) {
        at = Input::getTouch(0).position;
    } else if (Input::getMouseButton(0) || Input::getMouseButtonDown(0)) {
        // A click that goes down and up within one frame still counts.
        at = Input::mousePosition();
    } else {
        down = false;
        return;
    }
    if (down) return;
    down = true;
    // A copy runs, so a handler may clear or replace onTap.
    if (auto tap = onTap) tap(at);
}

}  // namespace vantrel
