#pragma once
// The layout pass of the interface: drives root canvases (size, and transform for screen
// canvases), then walks each canvas tree top-down: content size fitters and layout groups
// size and place their children, and every element's local position is written from its
// anchored position (see RectLayout.h).

namespace vantrel {

class Scene;

class CanvasUpdate {
public:
    // Lays out every canvas of the scene now.
    static void run(Scene& scene);
    // The same, at most once per frame (pointer handling asks for it; drawing runs it anew).
    static void ensure(Scene& scene);
};

}  // namespace vantrel
