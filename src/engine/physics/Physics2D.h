#pragma once
// 2D queries against the 2D colliders of the scene, in the world's xy plane. Only enabled
// colliders on active objects take part; masks as in Physics.h.

#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Physics.h"

namespace vantrel {

class Collider2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec2 point{0.0f};
    float distance = 0.0f;
    Transform* transform = nullptr;

    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // The collider at a point: of several, the one nearest the viewer (smallest z), then the
    // one made first.
    static Collider2D* overlapPoint(glm::vec2 point, int layerMask = Physics::AllLayers);
    // Every collider at the point, nearest the viewer first.
    static std::vector<Collider2D*> overlapPointAll(glm::vec2 point, int layerMask = Physics::AllLayers);
    // The first collider along a 2D ray; a distance of 0 (or no direction) asks for the point.
    static RaycastHit2D raycast(glm::vec2 origin, glm::vec2 direction, float distance = Physics::Infinity,
                                int layerMask = Physics::AllLayers);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit2D> raycastAll(glm::vec2 origin, glm::vec2 direction,
                                                float distance = Physics::Infinity,
                                                int layerMask = Physics::AllLayers);
};

}  // namespace vantrel
