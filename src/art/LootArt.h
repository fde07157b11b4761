#pragma once
// Loot pictures and templates. A loot level is a sprite of kLootCanvas pixels at as many pixels
// a unit (one world unit across), and a template "loot/<level>": a root named "Loot <level>"
// with the picture on its child "model" (the part that is hidden while the loot is in a crate
// and turned while it merges).

#include "engine/paint/Painter.h"
#include "engine/paint/Sprite.h"

namespace vantrel::art {

// The whole picture of a level: ground shadow, the glow of the high levels, the body and the
// number badge.
void paintLoot(Painter& p, int level);
SpritePtr makeLootSprite(int level);

}  // namespace vantrel::art
