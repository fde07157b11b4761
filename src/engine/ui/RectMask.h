#pragma once
// Clips the drawing of every element below to this element's rectangle (as it lies on
// screen), and stops pointers outside it from hitting them. `padding` (left, bottom, right,
// top, in canvas units) shrinks the clip rectangle.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace vantrel {

class RectMask : public Component {
public:
    glm::vec4 padding{0.0f};
};

}  // namespace vantrel
