#pragma once
// Drawing and hit testing of one canvas tree (a canvas that sorts on its own), in hierarchy
// order: an element's graphics and renderers draw before its children, so later siblings and
// children are on top. Nested canvases that sort on their own are left out (they are items of
// their own); masks clip, groups fade and let pointers through.

#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

class Camera;
class Canvas;
class Graphic;
class RenderContext;
struct RenderView;

class CanvasDraw {
public:
    static void draw(Canvas& canvas, RenderContext& context, const RenderView& view);
    // The raycast targets of the tree under a screen point (pixels, origin bottom-left), the
    // topmost first, appended to `out`. Only graphics whose nearest canvas has a
    // GraphicRaycaster count; `eventCamera` is the camera that sees the tree (null: overlay).
    static void raycast(Canvas& canvas, const RenderView& view, Camera* eventCamera, glm::vec2 screen,
                        std::vector<Graphic*>& out);
};

}  // namespace vantrel
