/*
 * Maps points between the world, the camera's viewport and screen pixels, and builds the matrices
 * for drawing. A world point goes through view space and the projection to the viewport, then
 * through the pixel rectangle to the screen; the inverse path rebuilds the view point from its
 * distance instead of inverting the projection. Nothing is cached here: every conversion works
 * from the current transform, lens fields and screen size, so results from before a move or a
 * resize no longer match.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Scene.h"

namespace vantrel {

namespace {
// Our cameras look along +z; glm's view space looks along -z. Flipping z maps one to the other.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}  // namespace

Camera* Camera::main() {
    for (Camera* c : Stage::scene().findObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Stage::scene().findObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// Scales the normalised rect by the screen size: x 0.5 and width 0.5 on a screen 1920 wide give x
// 960 and width 960.
Rect Camera::pixelRect() const {
    glm::ivec2 s = Screen::size();
    return Rect{rect.x * s.x, rect.y * s.y, rect.width * s.x, rect.height * s.y};
}

// Rounded, because a float product may land just under a whole number: 959.9999 must give 960, not
// 959.
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    // A viewport without height counts as square, which avoids a division by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// Built from position and rotation only, so the object's scale does not distort the view. The flip
// applies first: a view point at z -5 becomes local z +5, in front of the camera.
glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    glm::mat4 rt = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return rt * kFlipZ;
}

glm::mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // With a size of 5 and an aspect of 2 the view is 10 units high and 20 wide.
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    float distance = -view.z;
    glm::vec4 clip = projectionMatrix() * view;
    // Points behind a perspective camera have w <= 0; dividing by |w| keeps x, y finite.
    float w = orthographic ? 1.0f : (std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f);
    glm::vec2 ndc = glm::vec2(clip) / w;
    // Moves -1..1 to 0..1, so -0.5 becomes 0.25. The z is the distance along the view axis, not
    // the projected depth, so viewportToWorldPoint can take the result back.
    return glm::vec3((ndc + 1.0f) * 0.5f, distance);
}

glm::vec3 Camera::viewportToWorldPoint(glm::vec3 viewport) const {
    glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    float distance = viewport.z;
    // Half the view's height at that distance: 60 degrees at distance 10 give about 5.77. In
    // perspective, distance 0 gives the camera's own position for every viewport point.
    float halfH = orthographic ? orthographicSize : distance * std::tan(glm::radians(fieldOfView) * 0.5f);
    glm::vec4 view(ndc.x * halfH * aspect(), ndc.y * halfH, -distance, 1.0f);
    return glm::vec3(cameraToWorldMatrix() * view);
}

glm::vec3 Camera::screenToViewportPoint(glm::vec3 screen) const {
    Rect r = pixelRect();
    // A viewport with no width or height yields 0 on that axis instead of dividing by zero.
    float vx = r.width != 0.0f ? (screen.x - r.x) / r.width : 0.0f;
    float vy = r.height != 0.0f ? (screen.y - r.y) / r.height : 0.0f;
    return {vx, vy, screen.z};
}

glm::vec3 Camera::viewportToScreenPoint(glm::vec3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(glm::vec3 viewport) const {
    glm::vec3 nearPoint = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // Orthographic rays are parallel, so the camera's forward axis serves for every point.
    if (orthographic) return Ray(nearPoint, transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f));
    glm::vec3 farPoint = viewportToWorldPoint({viewport.x, viewport.y, farClipPlane});
    // Perspective rays spread, so the direction comes from the same viewport point on both planes.
    // The difference is not normalised here.
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::screenPointToRay(glm::vec3 screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

}  // namespace vantrel
