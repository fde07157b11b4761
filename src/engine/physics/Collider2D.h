#pragma once
// Colliders for 2D queries in the world's xy plane. A shape lies in its object's local xy
// plane, moved by `offset`, and follows the transform's position, rotation about z and scale.

#include <optional>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/physics/Bounds.h"

namespace vantrel {

class Collider2D : public Component {
public:
    // The scene lists enabled collider2ds (Scene::findObjectsOfType reads the list).
    using ListedKind = Collider2D;
    int listKind() const override { return Scene::kindId<Collider2D>(); }

    glm::vec2 offset{0.0f};

    struct Hit {
        float distance;
        glm::vec2 point;
    };
    virtual bool overlapPoint(glm::vec2 world) const = 0;
    // Where a 2D ray from `origin` along the unit `direction` first touches the shape within
    // maxDistance; a ray that starts inside touches at distance 0.
    virtual std::optional<Hit> raycast(glm::vec2 origin, glm::vec2 direction, float maxDistance) const = 0;
    virtual Bounds bounds() const = 0;
    // The world z of the shape's plane (the object's).
    float depth() const;
};

class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1.0f};

    bool overlapPoint(glm::vec2 world) const override;
    std::optional<Hit> raycast(glm::vec2 origin, glm::vec2 direction, float maxDistance) const override;
    Bounds bounds() const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  // scaled by the larger of the x and y scales

    bool overlapPoint(glm::vec2 world) const override;
    std::optional<Hit> raycast(glm::vec2 origin, glm::vec2 direction, float maxDistance) const override;
    Bounds bounds() const override;

    glm::vec2 worldCenter() const;
    float worldRadius() const;
};

}  // namespace vantrel
