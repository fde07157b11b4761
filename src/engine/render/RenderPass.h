#pragma once
// Draws one frame of a scene onto a render context: the interface layout pass, then every
// camera by depth (its background, then its items in sorted order, clipped to its viewport),
// then the screen overlay canvases. See RenderOrder.h for the order.

namespace vantrel {

class RenderContext;
class Scene;

class RenderPass {
public:
    static void render(Scene& scene, RenderContext& context);
};

}  // namespace vantrel
