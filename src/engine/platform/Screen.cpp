/*
 * Answers screen queries from the backend, with fixed values while there is none, and holds the
 * size-change event, which an engine reset replaces with an empty one.
 */
#include "engine/platform/Screen.h"

#include "engine/base/ResetRegistry.h"
#include "engine/platform/Backend.h"

namespace vantrel {

glm::ivec2 Screen::size() { return sBackend ? sBackend->screenSize() : glm::ivec2(540, 960); }
float Screen::dpi() { return sBackend ? sBackend->dpi() : 160.0f; }

namespace {
Event<glm::ivec2>& sizeChangedSlot() {
    static Event<glm::ivec2> e;
    return e;
}
[[maybe_unused]] const bool kScreenResets = ResetRegistry::add("Screen", [] { sizeChangedSlot() = {}; });
}  // namespace

Event<glm::ivec2>& Screen::onSizeChanged() { return sizeChangedSlot(); }

}  // namespace vantrel
