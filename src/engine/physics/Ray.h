#pragma once
// A half line in world space: where it starts and the unit direction it runs in.

#include <glm/glm.hpp>

namespace vantrel {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised; a zero direction keeps the default (+z).
    Ray(glm::vec3 o, glm::vec3 d) : origin(o) {
        float len = glm::length(d);
        if (len > 0.0f) direction = d / len;
    }

    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace vantrel
