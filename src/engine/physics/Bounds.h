/*
 * Stores a box as centre and half size, and grows or tests it through its min and max corners.
 */
#pragma once
// An axis-aligned box in world space: what a renderer covers, for fitting cameras and culling.

#include <algorithm>

#include <glm/glm.hpp>

namespace vantrel {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size

    Bounds() = default;
    // Takes the full size, not the half size that is stored.
    Bounds(glm::vec3 c, glm::vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(glm::vec3 lo, glm::vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    // A default box is a point at the origin and counts as content: adding (2,0,0) gives centre 1
    // and extent 1 on x. To fit points, start from the first one.
    void encapsulate(glm::vec3 p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void encapsulate(const Bounds& b) { *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    bool contains(glm::vec3 p) const {
        return glm::all(glm::greaterThanEqual(p, min())) && glm::all(glm::lessThanEqual(p, max()));
    }
    // Boxes that only touch count as intersecting.
    bool intersects(const Bounds& b) const {
        return glm::all(glm::lessThanEqual(min(), b.max())) && glm::all(glm::greaterThanEqual(max(), b.min()));
    }
};

}  // namespace vantrel
