#include "engine/render/RenderFrameSource.h"

namespace vantrel {

namespace {
RenderFrameSource*& slot() {
    // kept across resets: set and cleared by its owner
    static RenderFrameSource* s = nullptr;
    return s;
}
}  // namespace

RenderFrameSource::~RenderFrameSource() {
    if (slot() == this) slot() = nullptr;
}

RenderFrameSource* RenderFrameSource::current() { return slot(); }

void RenderFrameSource::becomeCurrent() { slot() = this; }

}  // namespace vantrel
