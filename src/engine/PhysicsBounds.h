/*
 * Builds a box from two corners, grows it and tests points; growing goes through the corners and
 * back to centre and extents.
 */
#pragma once
// An axis-aligned box in world space, kept as centre and half size (extents).

#include <glm/glm.hpp>

namespace vantrel {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    static Bounds fromMinMax(glm::vec3 lo, glm::vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    // A default box is a point at the origin, so growing one keeps the origin inside.
    void encapsulate(glm::vec3 p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void encapsulate(const Bounds& b) { *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    // The faces count as inside, so a box of zero size still contains its centre.
    bool contains(glm::vec3 p) const {
        return glm::all(glm::lessThanEqual(min(), p)) && glm::all(glm::lessThanEqual(p, max()));
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace vantrel
