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

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderSortingLayer.h"

namespace vantrel {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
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
};

}  // namespace vantrel
