/*
 * Answers point and ray queries for boxes and circles lying in the xy plane. The box takes world
 * points into its local space and tests them there, while the circle takes its centre and radius
 * out to world space. Both ray casts first ask overlapPoint, so the code after that check can
 * assume a start outside the shape.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>
#include <limits>

#include "engine/scene/Transform.h"

namespace vantrel {

namespace {

// The object's local xy for a world xy point on the object's plane, or nothing when the
// object is scaled flat.
std::optional<glm::vec2> toLocal(const Transform& t, glm::vec2 world, float z) {
    // z should be the object's own depth, so that the point lies in its plane and maps to local z
    // 0 when the rotation is about z.
    glm::mat4 m = t.worldMatrix();
    if (std::abs(glm::determinant(m)) < 1e-12f) return std::nullopt;
    return glm::vec2(glm::inverse(m) * glm::vec4(world, z, 1.0f));
}

}  // namespace

float Collider2D::depth() const { return transform().position().z; }

bool BoxCollider2D::overlapPoint(glm::vec2 world) const {
    auto p = toLocal(transform(), world, depth());
    if (!p) return false;
    glm::vec2 d = glm::abs(*p - offset);
    // A negative size describes the same box as a positive one. Points on the edge count as
    // inside.
    glm::vec2 half = glm::abs(size) * 0.5f;
    return d.x <= half.x && d.y <= half.y;
}

std::optional<Collider2D::Hit> BoxCollider2D::raycast(glm::vec2 origin, glm::vec2 direction,
                                                      float maxDistance) const {
    if (overlapPoint(origin)) return Hit{0.0f, origin};
    auto o = toLocal(transform(), origin, depth());
    auto e = toLocal(transform(), origin + direction, depth());
    if (!o || !e) return std::nullopt;
    // Not normalised on purpose, so that t stays a world distance. With x scale 2, direction (1,0)
    // becomes (0.5,0); from world x -3 a unit box is met at (-0.5 + 1.5) / 0.5 = 2, which is world
    // x -1.
    glm::vec2 d = *e - *o;  // local change per world unit along the ray
    glm::vec2 lo = offset - glm::abs(size) * 0.5f, hi = offset + glm::abs(size) * 0.5f;
    // With tEnter starting at 0, a box behind the ray has a negative tExit and is rejected in the
    // loop.
    float tEnter = 0.0f, tExit = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 2; ++a) {
        if (std::abs(d[a]) < 1e-12f) {
            if ((*o)[a] < lo[a] || (*o)[a] > hi[a]) return std::nullopt;
            continue;
        }
        float t1 = (lo[a] - (*o)[a]) / d[a], t2 = (hi[a] - (*o)[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        tEnter = std::max(tEnter, t1);
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return std::nullopt;
    }
    if (tEnter > maxDistance) return std::nullopt;
    return Hit{tEnter, origin + direction * tEnter};
}

Bounds BoxCollider2D::bounds() const {
    const Transform& t = transform();
    glm::vec2 half = glm::abs(size) * 0.5f;
    // The four corners are transformed one by one because rotation can make any of them the
    // outermost.
    Bounds b(t.transformPoint(glm::vec3(offset - half, 0.0f)), glm::vec3(0.0f));
    b.encapsulate(t.transformPoint(glm::vec3(offset + glm::vec2(half.x, -half.y), 0.0f)));
    b.encapsulate(t.transformPoint(glm::vec3(offset + glm::vec2(-half.x, half.y), 0.0f)));
    b.encapsulate(t.transformPoint(glm::vec3(offset + half, 0.0f)));
    return b;
}

glm::vec2 CircleCollider2D::worldCenter() const { return glm::vec2(transform().transformPoint(glm::vec3(offset, 0.0f))); }

float CircleCollider2D::worldRadius() const {
    glm::vec3 s = glm::abs(transform().lossyScale());
    // Under uneven scale the shape remains a circle, sized by the larger axis, and does not become
    // an ellipse.
    return std::abs(radius) * std::max(s.x, s.y);
}

bool CircleCollider2D::overlapPoint(glm::vec2 world) const {
    glm::vec2 d = world - worldCenter();
    float r = worldRadius();
    return glm::dot(d, d) <= r * r;
}

std::optional<Collider2D::Hit> CircleCollider2D::raycast(glm::vec2 origin, glm::vec2 direction,
                                                         float maxDistance) const {
    if (overlapPoint(origin)) return Hit{0.0f, origin};
    glm::vec2 m = origin - worldCenter();
    float r = worldRadius();
    // Solves t*t + 2*b*t + c = 0 for the distance to the circle, which holds only for a unit
    // direction. From (-3,0) along +x towards a radius of 1 at the origin, b is -3, c is 8 and
    // disc is 1, so t is 2.
    float b = glm::dot(m, direction);
    float c = glm::dot(m, m) - r * r;
    if (b > 0.0f) return std::nullopt;  // outside and pointing away
    float disc = b * b - c;
    // The ray's line passes the circle without touching it.
    if (disc < 0.0f) return std::nullopt;
    // The smaller root is the near side.
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    return Hit{t, origin + direction * t};
}

Bounds CircleCollider2D::bounds() const {
    float r = worldRadius();
    // The box has no thickness in z.
    return Bounds(transform().transformPoint(glm::vec3(offset, 0.0f)), glm::vec3(2.0f * r, 2.0f * r, 0.0f));
}

}  // namespace vantrel
