/*
 * Paints a grid of captioned thumbnails into one picture. Paths are first resolved to sprites,
 * because the number found, not the number asked for, sets the sheet's height; each sprite is then
 * fitted and centred in its own card.
 */
#include "art/ArtContactSheet.h"

#include <algorithm>

#include "engine/paint/Painter.h"
#include "engine/render/SpriteLibrary.h"

namespace vantrel::art {

namespace {
constexpr int kCaption = 22;
}

std::shared_ptr<SpriteTexture> paintContactSheet(const std::vector<std::string>& paths, int cell, int columns) {
    std::vector<std::pair<std::string, SpritePtr>> sprites;
    for (const std::string& path : paths)
        if (SpritePtr s = SpriteLibrary::load(path)) sprites.emplace_back(path, s);
    columns = std::max(1, columns);
    // Rounds up: 17 sprites in 8 columns need (17 + 7) / 8 = 3 rows. With no sprites one blank row
    // remains, so the sheet keeps a height.
    int rows = std::max(1, static_cast<int>((sprites.size() + columns - 1) / columns));
    int rowHeight = cell + kCaption;
    Painter sheet(columns * cell, rows * rowHeight);
    sheet.clear(Colors::hex(0xCBD8E8));
    for (size_t i = 0; i < sprites.size(); ++i) {
        const auto& [path, sprite] = sprites[i];
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        // Row 0 gets the largest y because y grows upwards here; the caption takes the low end of
        // each card.
        float x = static_cast<float>(col * cell), y = static_cast<float>((rows - 1 - row) * rowHeight);
        sheet.fillRoundedRect(x + 4, y + 4, cell - 8.0f, rowHeight - 8.0f, 10, Colors::hex(0xE4ECF5));
        glm::vec2 size = sprite->pixelSize();
        // The longer side fills the cell less its margins: in a 160 cell, a 256 x 512 sprite gets
        // 144 / 512 = 0.28 and is drawn at 72 x 144.
        float fit = (cell - 16.0f) / std::max(size.x, size.y);
        Sprite::Source src = sprite->source(fit);
        if (!src.texture) continue;
        float w = size.x * fit, h = size.y * fit;
        sheet.image(*src.texture, Rect{x + (cell - w) / 2, y + kCaption + (cell - h) / 2, w, h});
        sheet.text(path, {x + cell / 2.0f, y + kCaption / 2.0f + 2}, 11, Colors::hex(0x26305A), {0.5f, 0.5f},
                   FontStyle::Normal);
    }
    return sheet.toTexture();
}

}  // namespace vantrel::art
