#pragma once
// How one camera (or the screen overlay) maps world points to the pixels of the render target
// (x right, y DOWN from the top-left, as SDL counts them).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"

namespace vantrel {

class Transform;

struct RenderView {
    glm::mat4 worldToClip{1.0f};
    Rect viewport;                 // target pixels, origin top-left
    glm::vec3 eye{0.0f};           // camera position (overlay: far in front of the screen)
    glm::vec3 forward{0, 0, 1};    // the direction the view looks along
    bool orthographic = true;
    const Camera* camera = nullptr;  // null for the screen overlay
    glm::ivec2 target{0, 0};       // size of the render target

    // The view of a camera on a target of `targetSize` pixels.
    static RenderView forCamera(const Camera& camera, glm::ivec2 targetSize);
    // The screen overlay: world x, y are screen pixels with the origin at the bottom-left.
    static RenderView overlay(glm::ivec2 targetSize);

    // Target pixel of a world point; false when it lies behind a perspective camera.
    bool project(glm::vec3 world, glm::vec2& out) const;
    glm::vec2 project(glm::vec3 world) const {
        glm::vec2 p{0.0f};
        project(world, p);
        return p;
    }
    // Distance along the view direction (larger is farther; farther draws first).
    float depth(glm::vec3 world) const { return glm::dot(world - eye, forward); }
    // Target pixels per world unit at a world point, measured upwards on screen.
    float pixelsPerUnit(glm::vec3 world) const;
    // True when a picture with this world rotation shows its back to the view; drawings are
    // then un-mirrored, so turning about the vertical axis reads as a horizontal squash.
    bool facesAway(const glm::quat& worldRotation) const {
        return glm::dot(worldRotation * glm::vec3(0, 0, -1), forward) > 0.0f;
    }
    // The four corners (bottom-left, bottom-right, top-right, top-left) of a rectangle in the
    // local plane of `world`, in target pixels. With `unmirror`, left and right are swapped.
    bool quad(const glm::mat4& world, glm::vec2 localMin, glm::vec2 localMax, bool unmirror, glm::vec2 out[4]) const;
    // Screen point (pixels, origin bottom-left) to target pixels and back.
    glm::vec2 screenToTarget(glm::vec2 screen) const { return {screen.x, static_cast<float>(target.y) - screen.y}; }
};

}  // namespace vantrel

namespace vantrel {

// The flat mapping of a plane onto the target: target = origin + x * axisX + y * axisY. Exact
// for orthographic views (and the overlay), where every drawing on a plane is affine.
struct RenderAffine {
    glm::vec2 origin{0.0f}, axisX{1, 0}, axisY{0, -1};
    glm::vec2 map(glm::vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    // Target pixels per local unit, measured along the plane's y.
    float unitPixels() const { return glm::length(axisY); }

    static bool of(const RenderView& view, const glm::mat4& world, RenderAffine& out);
};

}  // namespace vantrel
