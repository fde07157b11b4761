#pragma once
// The studio's own promotions that the desktop's house ads show: the rows of the game data's
// `cross_promos` table, leaving out this game itself, each with a poster picture.

#include <optional>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace vantrel {

struct HousePromo {
    std::string product;
    std::string gameName;
    std::string link;  // the store page for this platform
    int weight = 1;
};

class HousePromos {
public:
    // The usable rows; a row without a product or a name, or with a weight below 1, is
    // left out (with one log line).
    static std::vector<HousePromo> Load();
    // A promotion picked by weight, the one after `previous` in a tie; nothing without rows.
    static std::optional<HousePromo> Pick(const std::string& previous = "");
    // The poster: the sprite registered under "ads/promo/<product>", drawn here when the art
    // has none.
    static SpritePtr Poster(const HousePromo& promo);
};

}  // namespace vantrel
