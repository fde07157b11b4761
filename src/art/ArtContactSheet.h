#pragma once
// A review picture of the art: every sprite as a thumbnail on a grid, with its path under it,
// and a PNG writer for such pictures.

#include <memory>
#include <string>
#include <vector>

#include "engine/SpriteTexture.h"

namespace vantrel::art {

// Thumbnails of the library sprites at `paths` (names without a sprite are skipped), `columns`
// to a row, each fitted into a square of `cell` pixels.
std::shared_ptr<SpriteTexture> paintContactSheet(const std::vector<std::string>& paths, int cell = 160,
                                                 int columns = 8);

// Writes a texture as a PNG file. False, with a logged error, when it cannot be written.
bool savePNG(const SpriteTexture& texture, const std::string& path);

}  // namespace vantrel::art
