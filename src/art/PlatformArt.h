#pragma once
// Platform tiles: a slab seen a little from above, its top face carrying the loot and its
// front edge a plaque for the level label. "platform_ordinary" is grey stone (it stores),
// "platform_grass" is a grass tile (it pays).
//
// A platform template's root "Platform" sits on the platform layer (9) with a box collider,
// and holds:
//   "shaker"           the part that shakes: "tile" (the picture) and "upgrade" (the level
//                      label, a world text, empty at first)
//   "blast"            coins popping up, played on each payout
//   "payoutParticles"  (grass only) gold sparkles while its emission is on
// "platforms/basicUI" and "platforms/payingUI" are the pictures of the two kinds for the
// discovery popup: a tile with a badge ("+" or a coin) on a child "model".

#include "engine/paint/Painter.h"

namespace vantrel::art {

constexpr int kPlatformLayer = 9;
constexpr int kTileWidth = 160;
constexpr int kTileHeight = 150;
constexpr float kTilePixelsPerUnit = 128.0f;

enum class TileKind { Stone, Grass };
void paintTile(Painter& p, TileKind kind);

}  // namespace vantrel::art
