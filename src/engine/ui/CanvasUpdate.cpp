/*
 * Each pass first fixes a root canvas's size, pose and scale, then recurses through its tree, so a
 * child is placed against a parent whose own rectangle is already settled. run does this for a
 * whole scene unconditionally, while ensure keeps a static record of the last frame, time and
 * scene and returns early when all three match. World-space canvases keep the rectangle they were
 * given, but their children are laid out the same way.
 */
#include "engine/ui/CanvasUpdate.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"

namespace vantrel {

namespace {

// Divides the wanted world scale by the parent's: for s = 2 under a parent scaled 4, the local
// scale becomes 0.5. A parent axis at or near zero counts as 1, which avoids a division by zero.
void setWorldScale(Transform& t, float s) {
    glm::vec3 ps = t.parent() ? t.parent()->lossyScale() : glm::vec3(1.0f);
    auto safe = [](float v) { return std::abs(v) > 1e-9f ? v : 1.0f; };
    t.setLocalScale({s / safe(ps.x), s / safe(ps.y), s / safe(ps.z)});
}

void driveRoot(Canvas& c) {
    RectTransform* rt = c.rectTransform();
    if (!rt) return;
    RenderMode mode = c.effectiveRenderMode();
    if (mode == RenderMode::WorldSpace) return;
    float sf = c.scaleFactor();
    rt->pivot = {0.5f, 0.5f};
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    if (mode == RenderMode::ScreenSpaceOverlay) {
        glm::vec2 screen = glm::vec2(Screen::size());
        // On a 1600 by 1200 screen with sf 2 the rectangle is 800 by 600 units, and the world
        // scale of 2 spreads it back over all the pixels, centred at (800, 600).
        rt->sizeDelta = screen / sf;
        rt->setPosition({screen * 0.5f, 0.0f});
        rt->setRotation(glm::quat(1, 0, 0, 0));
        setWorldScale(*rt, sf);
        return;
    }
    Camera& cam = *c.worldCamera;
    Rect pr = cam.pixelRect();
    rt->sizeDelta = glm::vec2(pr.width, pr.height) / sf;
    Transform& ct = cam.transform();
    glm::vec3 forward = ct.rotation() * glm::vec3(0, 0, 1);
    float d = c.planeDistance;
    rt->setPosition(ct.position() + forward * d);
    rt->setRotation(ct.rotation());
    // World size of one pixel on the canvas plane. Orthographic: half-height 5 over 1000 pixels
    // gives 0.01. Perspective: d = 100 at 90 degrees over 1000 pixels gives 0.2. The max avoids
    // dividing by a zero height.
    float worldPerPixel = cam.orthographic ? 2.0f * cam.orthographicSize / std::max(1.0f, pr.height)
                                           : 2.0f * d * std::tan(glm::radians(cam.fieldOfView) * 0.5f) /
                                                 std::max(1.0f, pr.height);
    setWorldScale(*rt, sf * worldPerPixel);
}

void fit(RectTransform& rt, ContentSizeFitter& f) {
    for (int axis = 0; axis < 2; ++axis) {
        auto mode = axis == 0 ? f.horizontalFit : f.verticalFit;
        if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
        float s = mode == ContentSizeFitter::FitMode::PreferredSize ? LayoutGroup::preferredOf(rt, axis)
                                                                     : LayoutGroup::minOf(rt, axis);
        // Width is set before height is measured, so the height query sees the new width.
        RectLayout::setSizeWithCurrentAnchors(rt, axis, s);
    }
}

void layoutTree(Transform& t, bool isRoot) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.destroyPending()) return;
    if (auto* rt = go.rectTransform()) {
        if (!isRoot) RectLayout::place(*rt);
        auto* group = go.getComponent<LayoutGroup>();
        if (group && !group->enabled()) group = nullptr;
        auto* fitter = go.getComponent<ContentSizeFitter>();
        if (fitter && !fitter->enabled()) fitter = nullptr;
        if (fitter) {
            // Children first (their sizes feed the preferred size), then this size, then places.
            if (group) group->arrange(*rt);
            fit(*rt, *fitter);
            if (!isRoot) RectLayout::place(*rt);
        }
        // The fit may have resized the rectangle, so the group arranges again inside the final
        // size; without a fitter this is the only arrangement.
        if (group) group->arrange(*rt);
    }
    for (Transform* c : t.children()) layoutTree(*c, false);
}

}  // namespace

void CanvasUpdate::run(Scene& scene) {
    for (Canvas* c : scene.findObjectsOfType<Canvas>()) {
        // Nested canvases are skipped here because the walk from their root reaches them.
        if (!c->enabled() || !c->isRootCanvas()) continue;
        driveRoot(*c);
        layoutTree(c->transform(), true);
    }
}

void CanvasUpdate::ensure(Scene& scene) {
    // Plain values (never destroyed); the scene's serial, since a new scene can reuse an address.
    // kept across resets: the frame and scene last laid out, compared with the scene's serial, never reused
    static int64_t lastFrame = -1;
    static double lastRealtime = -1;
    static uint64_t lastScene = 0;
    if (lastFrame == Time::frameCount() && lastScene == scene.serial() && lastRealtime == Time::realtimeSinceStartup())
        return;
    lastFrame = Time::frameCount();
    lastRealtime = Time::realtimeSinceStartup();
    lastScene = scene.serial();
    run(scene);
}

}  // namespace vantrel
