#pragma once
// Colliders for 3D ray casts: shapes in an object's local space that follow its transform
// (position, rotation and scale).

#include <optional>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Ray.h"

namespace vantrel {

class Collider : public Component {
public:
    // The scene lists enabled colliders (Scene::findObjectsOfType reads the list).
    using ListedKind = Collider;
    int listKind() const override { return Scene::kindId<Collider>(); }

    struct Hit {
        float distance;
        glm::vec3 point;
        glm::vec3 normal;
    };
    // Where `ray` enters the shape within maxDistance. A ray that starts inside does not hit.
    virtual std::optional<Hit> raycast(const Ray& ray, float maxDistance) const = 0;
    // The world-space box around the shape.
    virtual Bounds bounds() const = 0;
};

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};  // local space
    glm::vec3 size{1.0f};    // local space

    std::optional<Hit> raycast(const Ray& ray, float maxDistance) const override;
    Bounds bounds() const override;
};

}  // namespace vantrel
