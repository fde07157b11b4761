#pragma once
// The scene as a test or an outside script sees it: one entry per active object that draws,
// collides, shows a text or is an interface element, with its rectangle on the screen in
// window pixels (origin at the top left) and the text it shows.
//
//   [{"path": "Canvas/UI/UIMain/top/coinPanel", "name": "coinPanel",
//     "rect": [x, y, w, h] or null, "text": "2,000" or null, "alpha": 1.0}, ...]
//
// "alpha" (interface elements only) is the combined opacity of the element's groups: 0 for
// an element that is faded out but still active.

#include <string>

#include "engine/base/Value.h"

namespace vantrel {

class Scene;

// World objects are seen through the camera that draws their layer (the main camera first),
// interface elements through their canvas's camera. A rectangle that cannot be placed (no
// camera, an element outside any canvas) is null.
Value dumpScene(Scene& scene);

// Writes dumpScene as JSON to `file` (atomically); false with the reason in `error`.
bool writeSceneDump(Scene& scene, const std::string& file, std::string* error = nullptr);
// The dump as the text writeSceneDump writes, and the writing of such a text.
std::string sceneDumpText(Scene& scene);
bool writeSceneDumpText(const std::string& text, const std::string& file, std::string* error = nullptr);

}  // namespace vantrel
