#pragma once
// A rectangle in normalised (0..1) or pixel units, origin bottom-left: camera viewports,
// sprite regions, clip and destination boxes.

namespace vantrel {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

}  // namespace vantrel
