#pragma once
// What drawing needs of an interface canvas, so that the render order and the render pass
// can place and draw canvases without knowing the interface toolkit: the toolkit's Canvas
// implements it. A canvas that sorts on its own is one item of the render order; everything
// under it draws with it.

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace vantrel {

class Camera;
class RenderContext;
class Scene;
struct RenderView;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class RenderCanvas : public Component {
public:
    // The scene lists enabled canvass (Scene::findObjectsOfType reads the list).
    using ListedKind = RenderCanvas;
    int listKind() const override { return Scene::kindId<RenderCanvas>(); }

    // Enabled, and sorting on its own (not drawn inside another canvas).
    virtual bool drawsAsItem() = 0;
    // Its root's render mode, after the fallbacks.
    virtual RenderMode placementMode() = 0;
    virtual int sortingLayerValue() = 0;
    virtual int sortingOrderValue() = 0;
    // For camera canvases: the root's camera and its distance in front of it.
    virtual Camera* placementCamera() = 0;
    virtual float placementDistance() = 0;
    // The layer of its root object (cameras that see it draw a world canvas).
    virtual int placementLayer() = 0;
    virtual void drawCanvas(RenderContext& context, const RenderView& view) = 0;

    // The interface's layout pass, run at the start of every drawn frame; the toolkit fills it
    // when its first canvas wakes. kept across resets: every canvas that wakes fills it again.
    static inline void (*layoutPass)(Scene& scene) = nullptr;
};

}  // namespace vantrel
