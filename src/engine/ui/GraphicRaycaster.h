#pragma once
// Lets pointer events reach the graphics of the canvas on the same object (the graphics whose
// nearest canvas it is). Without it, a canvas's graphics are drawn but never hit.

#include "engine/scene/Component.h"

namespace vantrel {

class GraphicRaycaster : public Component {};

}  // namespace vantrel
