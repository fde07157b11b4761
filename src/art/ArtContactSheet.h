#pragma once
// A review picture of the art: every sprite as a thumbnail on a grid, with its path under it
// (write it with writePNG from engine/render/OffscreenRenderer.h).

#include <memory>
#include <string>
#include <vector>

#include "engine/paint/SpriteTexture.h"

namespace vantrel::art {

// Thumbnails of the library sprites at `paths` (names without a sprite are skipped), `columns`
// to a row, each fitted into a square of `cell` pixels.
std::shared_ptr<SpriteTexture> paintContactSheet(const std::vector<std::string>& paths, int cell = 160,
                                                 int columns = 8);

}  // namespace vantrel::art
