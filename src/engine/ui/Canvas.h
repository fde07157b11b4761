#pragma once
// A canvas: the root of a tree of interface elements that draws as one sorted unit.
//
// Root canvases (no canvas above them) are laid out by the engine: their rectangle is the
// screen (or their camera's viewport) divided by the scale factor of their CanvasScaler, and
// their transform is driven:
//   ScreenSpaceOverlay  drawn over every camera; world x, y of elements are screen pixels
//   ScreenSpaceCamera   placed `planeDistance` in front of `worldCamera` and drawn by it,
//                       sorted with that camera's renderers (an unset camera acts as overlay)
//   WorldSpace          placed by its own transform, drawn by every camera that sees its layer
//
// Sorting: canvases and renderers drawn by the same view sort by sorting layer, then sorting
// order. A nested canvas draws in its parent's hierarchy order unless `overrideSorting` is on;
// then it sorts on its own with its own layer and order.
//
// Pointer events reach the graphics of a canvas only when its object has a GraphicRaycaster.

#include <string>
#include <string_view>

#include "engine/render/RenderCanvas.h"
#include "engine/render/RenderSortingLayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Camera;
class RectTransform;

// RenderMode (ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace) comes with RenderCanvas.h.

class Canvas : public RenderCanvas {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    bool overrideSorting = false;
    int sortingLayerID = 0;
    int sortingOrder = 0;

    const std::string& sortingLayerName() const { return SortingLayer::idToName(sortingLayerID); }
    void setSortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::nameToID(name); }

    RectTransform* rectTransform() const;
    // No enabled canvas on an active object above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Sorts by itself: a root canvas, or a nested one with overrideSorting.
    bool sortsOnItsOwn() const { return overrideSorting || isRootCanvas(); }
    // The canvas whose layer and order this one draws with.
    Canvas* sortingCanvas();
    // The root's render mode, after the fallback of a camera canvas without a camera.
    RenderMode effectiveRenderMode();
    // The camera that sees this canvas's tree, for pointer positions; null for the overlay.
    Camera* eventCamera();
    // Canvas units to screen pixels (from the root's CanvasScaler; 1 without one).
    float scaleFactor();

    // Lays out every canvas now (the engine does it before drawing and before pointer events).
    static void forceUpdateCanvases();

    void awake() override;

    // What the render order reads (RenderCanvas).
    bool drawsAsItem() override { return enabled() && sortsOnItsOwn(); }
    RenderMode placementMode() override { return effectiveRenderMode(); }
    int sortingLayerValue() override;
    int sortingOrderValue() override { return sortingOrder; }
    Camera* placementCamera() override;
    float placementDistance() override { return rootCanvas()->planeDistance; }
    int placementLayer() override;
    void drawCanvas(RenderContext& context, const RenderView& view) override;
};

}  // namespace vantrel
