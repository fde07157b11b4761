/*
 * Writes a PNG from the current frame source's pixels or, when there is no source or its capture
 * fails, from the stage's scene rendered offscreen at screen size.
 */
#include "engine/render/RenderScreenshot.h"

#include "engine/platform/Screen.h"
#include "engine/scene/Stage.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderFrameSource.h"

namespace vantrel {

bool saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    glm::ivec2 size{0};
    if (RenderFrameSource* src = RenderFrameSource::current(); src && src->capture(rgba, size))
        return writePNG(path, rgba, size);
    OffscreenRenderer r(Screen::size());
    if (!r.ok()) return false;
    r.render(Stage::scene());
    return r.savePNG(path);
}

}  // namespace vantrel
