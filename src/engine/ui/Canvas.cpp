/*
 * Answers where a canvas sits in the canvas tree and which settings it draws with. The queries
 * walk the parent transforms at each call instead of caching, so a canvas enabled or moved takes
 * effect at once. Render mode, camera, scale and placement layer come from the topmost enabled
 * canvas through rootCanvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Stage.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdate.h"
#include "engine/ui/EventSystem.h"

namespace vantrel {

namespace {
Canvas* enabledCanvasOn(const Transform* t) {
    for (auto* c : t->gameObject().getComponents<Canvas>())
        if (c->enabled()) return c;
    return nullptr;
}
}  // namespace

RectTransform* Canvas::rectTransform() const { return gameObject().rectTransform(); }

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (enabledCanvasOn(t)) return false;
    return true;
}

// Does not stop at the first hit: the last enabled canvas found on the way up is the topmost.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = enabledCanvasOn(t)) root = c;
    return root;
}

// Starts at this canvas and takes the nearest that sorts by itself, so one with overrideSorting
// shields its subtree from the root's order.
Canvas* Canvas::sortingCanvas() {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = enabledCanvasOn(t); c && c->sortsOnItsOwn()) return c;
    return rootCanvas();
}

RenderMode Canvas::effectiveRenderMode() {
    Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceCamera) {
        Camera* cam = root->worldCamera.get();
        if (!cam || !cam->isActiveAndEnabled()) return RenderMode::ScreenSpaceOverlay;
    }
    return root->renderMode;
}

Camera* Canvas::eventCamera() {
    Canvas* root = rootCanvas();
    // Uses the effective mode, so a camera canvas whose camera is missing or disabled gets null
    // like an overlay.
    switch (effectiveRenderMode()) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->worldCamera.get();
        case RenderMode::WorldSpace: return root->worldCamera ? root->worldCamera.get() : Camera::main();
    }
    return nullptr;
}

float Canvas::scaleFactor() {
    Canvas* root = rootCanvas();
    RenderMode mode = effectiveRenderMode();
    if (mode == RenderMode::WorldSpace) return 1.0f;
    auto* scaler = root->gameObject().getComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    glm::vec2 screen = glm::vec2(Screen::size());
    if (mode == RenderMode::ScreenSpaceCamera) {
        // worldCamera is set here, because effectiveRenderMode reports camera mode only with an
        // enabled camera.
        Rect r = root->worldCamera->pixelRect();
        screen = {r.width, r.height};
    }
    return scaler->computeScaleFactor(screen);
}

void Canvas::forceUpdateCanvases() { CanvasUpdate::run(Stage::scene()); }

void Canvas::awake() {
    // Every canvas stores the same function, so repeated calls change nothing.
    RenderCanvas::layoutPass = &CanvasUpdate::run;
    EventSystem::ensure(scene());
}

int Canvas::sortingLayerValue() { return SortingLayer::layerValue(sortingLayerID); }
Camera* Canvas::placementCamera() { return rootCanvas()->worldCamera.get(); }
int Canvas::placementLayer() { return rootCanvas()->gameObject().layer(); }
void Canvas::drawCanvas(RenderContext& context, const RenderView& view) { CanvasDraw::draw(*this, context, view); }

}  // namespace vantrel
