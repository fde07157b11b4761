#include "engine/platform/Screen.h"

#include "engine/platform/Backend.h"

namespace vantrel {

glm::ivec2 Screen::size() { return sBackend ? sBackend->screenSize() : glm::ivec2(540, 960); }
float Screen::dpi() { return sBackend ? sBackend->dpi() : 160.0f; }

}  // namespace vantrel
