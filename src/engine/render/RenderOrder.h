#pragma once
// What a frame draws, in order: one view per enabled camera (ascending depth), then the screen
// overlay. Each view lists its items (world renderers outside canvases, and canvases that sort
// on their own) sorted by sorting layer, sorting order, distance (farther first) and creation.
// Drawing and pointer hit testing both follow this order, so what is drawn on top is hit first.

#include <vector>

#include <glm/glm.hpp>

#include "engine/paint/Color.h"
#include "engine/render/RenderView.h"

namespace vantrel {

class Camera;
class RenderCanvas;
class Renderer;
class Scene;

struct RenderItem {
    Renderer* renderer = nullptr;  // or
    RenderCanvas* canvas = nullptr;
    int layer = 0;
    int order = 0;
    float depth = 0.0f;
    size_t sequence = 0;
};

struct RenderOrderView {
    RenderView view;
    Camera* camera = nullptr;  // null: the overlay
    Color background = Colors::clear;
    std::vector<RenderItem> items;
};

class RenderOrder {
public:
    // A new order of the scene as it stands.
    static std::vector<RenderOrderView> build(Scene& scene, glm::ivec2 target);
    // The frame's order: the one the last drawn frame used, rebuilt first when cameras or
    // canvases have changed since (one enabled or disabled, moved, re-sorted, re-parented) or
    // nothing has been drawn yet. Pointer hit tests read it, so they follow what is on screen
    // without ordering the scene again per test. World renderers in it may have moved since;
    // only the render pass reads those, and it orders the scene afresh every frame (fresh).
    static const std::vector<RenderOrderView>& frame(Scene& scene, glm::ivec2 target, bool fresh = false);
    // True when `r` sits under an enabled canvas (and is drawn with it).
    static bool insideCanvas(const Renderer& r);
};

}  // namespace vantrel
