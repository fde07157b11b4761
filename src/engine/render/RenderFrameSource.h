#pragma once
// Where the pixels of the last drawn frame can be read back: the window backend and offscreen
// renderers register themselves as the frame source when they draw, so a screenshot takes
// whatever was drawn last.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

class RenderFrameSource {
public:
    virtual ~RenderFrameSource();
    // The last frame as RGBA bytes, top row first; false when nothing has been drawn yet.
    virtual bool capture(std::vector<uint8_t>& rgba, glm::ivec2& size) = 0;

    // The source that drew last, or null.
    static RenderFrameSource* current();

protected:
    void becomeCurrent();
};

}  // namespace vantrel
