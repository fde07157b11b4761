/*
 * Casts rays against a box and finds its world bounds. The ray is moved into local space, where
 * the box is axis-aligned, and clipped against one pair of faces per axis. The hit point and
 * normal are then given in world space.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <limits>

#include "engine/scene/Transform.h"

namespace vantrel {

std::optional<Collider::Hit> BoxCollider::raycast(const Ray& ray, float maxDistance) const {
    glm::mat4 world = transform().worldMatrix();
    if (std::abs(glm::determinant(world)) < 1e-12f) return std::nullopt;  // scaled flat
    glm::mat4 toLocal = glm::inverse(world);
    // With the origin as a point and the direction as a vector, a distance along the local
    // ray is the same distance along the world ray.
    glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    glm::vec3 lo = center - glm::abs(size) * 0.5f, hi = center + glm::abs(size) * 0.5f;

    // Starting at minus infinity leaves tEnter negative when the ray begins inside, which the
    // check after the loop rejects.
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int a = 0; a < 3; ++a) {
        // Parallel to these faces: the ray misses, or this axis sets no limit.
        if (std::abs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return std::nullopt;
            continue;
        }
        float t1 = (lo[a] - o[a]) / d[a], t2 = (hi[a] - o[a]) / d[a];
        float sign = -1.0f;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The ray is inside once it has passed the near face on every axis, so the latest crossing
        // is the entry. From (-2,0,0) along +x, a unit box gives 1.5 and 2.5, so it enters at 1.5
        // with normal (-1,0,0).
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = a;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return std::nullopt;
    }
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return std::nullopt;

    glm::vec3 localNormal(0.0f);
    localNormal[enterAxis] = enterSign;
    // Normals need the inverse transpose to stay perpendicular to the face under uneven scale.
    glm::vec3 normal = glm::normalize(glm::vec3(glm::transpose(toLocal) * glm::vec4(localNormal, 0.0f)));
    return Hit{tEnter, ray.getPoint(tEnter), normal};
}

Bounds BoxCollider::bounds() const {
    glm::mat4 world = transform().worldMatrix();
    glm::vec3 half = glm::abs(size) * 0.5f;
    // Starts from a real corner, so the world origin is not drawn into the box.
    Bounds b(glm::vec3(world * glm::vec4(center - half, 1.0f)), glm::vec3(0.0f));
    for (int i = 1; i < 8; ++i) {
        // The bits of i choose the signs: 5 gives (+,-,+).
        glm::vec3 corner = center + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        b.encapsulate(glm::vec3(world * glm::vec4(corner, 1.0f)));
    }
    return b;
}

}  // namespace vantrel
