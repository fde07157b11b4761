#pragma once
// A camera: how the world is projected onto its viewport rectangle of the screen.
//
// Conventions: the world is x right, y up, and a camera looks along its local +z (objects in
// front have larger z). Screen points are pixels with the origin at the bottom-left corner;
// viewport points run 0..1 across the camera's rect. The z of a screen or viewport point is
// the distance in world units from the camera along its forward axis.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/paint/Rect.h"
#include "engine/physics/Ray.h"

namespace vantrel {

class Camera : public Component {
public:
    // The scene lists enabled cameras (Scene::findObjectsOfType reads the list).
    using ListedKind = Camera;
    int listKind() const override { return Scene::kindId<Camera>(); }

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect;                      // viewport on the screen, normalised
    float depth = 0.0f;             // cameras draw in ascending depth
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects on layer n are seen
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera on an active object, by ascending depth (creation order on ties).
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // The viewport in screen pixels.
    Rect pixelRect() const;

    // World to the camera's view space (right-handed, looking along -z, as glm expects).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    glm::vec3 worldToViewportPoint(glm::vec3 world) const;
    glm::vec3 viewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 screenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 viewportToScreenPoint(glm::vec3 viewport) const;
    // The ray from the near plane through a screen point, into the scene.
    Ray screenPointToRay(glm::vec3 screen) const;
    Ray viewportPointToRay(glm::vec3 viewport) const;

    bool sees(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }
};

}  // namespace vantrel
