#pragma once
// 3D ray casts against the colliders of the scene. Only enabled colliders on active objects
// take part; a layer mask has bit n set for objects on layer n (-1: every layer).

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Ray.h"

namespace vantrel {

class Collider;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Transform* transform = nullptr;

    // A hit with no collider is "nothing was hit".
    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance, or an empty hit.
    static RaycastHit raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = AllLayers);
    // Every hit within maxDistance, nearest first (ties keep the order the colliders were made in).
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = AllLayers);

    static bool inMask(int layer, int layerMask) { return (static_cast<uint32_t>(layerMask) >> (layer & 31)) & 1u; }
};

}  // namespace vantrel
