/*
 * Builds the world-to-pixel mapping for a camera or the screen overlay and projects points through
 * it. Both builders fill worldToClip and viewport, which project turns into target pixels;
 * pixelsPerUnit and quad go through project, so a point it refuses makes them give 0 or false.
 * RenderAffine::of is the shortcut for orthographic views: it reduces the matrix and viewport to
 * an origin and two pixel axes.
 */
#include "engine/render/RenderView.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Transform.h"

namespace vantrel {

RenderView RenderView::forCamera(const Camera& cam, glm::ivec2 size) {
    RenderView v;
    v.target = size;
    v.worldToClip = cam.viewProjectionMatrix();
    Rect r = cam.pixelRect();
    // The camera's rectangle counts y upwards and the target counts it down, so its top edge gives
    // the new y: with size.y 1000, r.y 100 and height 300 the result is 600.
    v.viewport = Rect{r.x, static_cast<float>(size.y) - (r.y + r.height), r.width, r.height};
    v.eye = cam.transform().position();
    v.forward = glm::normalize(cam.transform().rotation() * glm::vec3(0, 0, 1));
    v.orthographic = cam.orthographic;
    v.camera = &cam;
    return v;
}

RenderView RenderView::overlay(glm::ivec2 size) {
    RenderView v;
    v.target = size;
    v.worldToClip = glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1e6f, 1e6f);
    v.viewport = Rect{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    v.eye = glm::vec3(size.x * 0.5f, size.y * 0.5f, -1e5f);
    return v;
}

bool RenderView::project(glm::vec3 world, glm::vec2& out) const {
    glm::vec4 c = worldToClip * glm::vec4(world, 1.0f);
    // At or behind the camera plane the divide would blow up or flip the point, so `out` stays
    // unwritten.
    if (!orthographic && c.w <= 1e-6f) return false;
    float w = orthographic ? 1.0f : c.w;
    glm::vec2 ndc = glm::vec2(c) / w;
    out = {viewport.x + (ndc.x + 1.0f) * 0.5f * viewport.width, viewport.y + (1.0f - ndc.y) * 0.5f * viewport.height};
    return true;
}

float RenderView::pixelsPerUnit(glm::vec3 world) const {
    glm::vec3 up = camera ? camera->transform().rotation() * glm::vec3(0, 1, 0) : glm::vec3(0, 1, 0);
    glm::vec2 a, b;
    if (!project(world, a) || !project(world + up, b)) return 0.0f;
    return glm::length(b - a);
}

bool RenderView::quad(const glm::mat4& world, glm::vec2 lo, glm::vec2 hi, bool unmirror, glm::vec2 out[4]) const {
    if (unmirror) std::swap(lo.x, hi.x);
    glm::vec3 local[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
    for (int i = 0; i < 4; ++i)
        if (!project(glm::vec3(world * glm::vec4(local[i], 1.0f)), out[i])) return false;
    return true;
}

}  // namespace vantrel

namespace vantrel {

bool RenderAffine::of(const RenderView& view, const glm::mat4& world, RenderAffine& out) {
    if (!view.orthographic) return false;
    // The axes from the combined matrix's columns, not from differences of projected points,
    // which lose their digits when small drawings sit far from the origin.
    glm::mat4 m = view.worldToClip * world;
    // Clip space is 2 wide, hence the halves: an axis of 0.01 on an 800 pixel wide viewport is 4
    // pixels per local unit.
    glm::vec2 toPixels{view.viewport.width * 0.5f, -view.viewport.height * 0.5f};
    glm::vec4 o = m[3];
    out.origin = {view.viewport.x + (o.x + 1.0f) * 0.5f * view.viewport.width,
                  view.viewport.y + (1.0f - o.y) * 0.5f * view.viewport.height};
    out.axisX = glm::vec2(m[0]) * toPixels;
    out.axisY = glm::vec2(m[1]) * toPixels;
    return true;
}

}  // namespace vantrel
