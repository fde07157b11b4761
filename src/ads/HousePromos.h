#pragma once
// The studio's own promotions that the desktop's house ads show: the rows of the game data's
// `cross_promos` table, leaving out this game itself, each with a poster picture.

#include <optional>
#include <string>
#include <vector>

#include "engine/paint/Sprite.h"

namespace vantrel {

struct HousePromo {
    std::string product;
    std::string gameName;
    std::string link;  // the store page for this platform
    int weight = 1;
    std::string videoUrl;  // "video_url"; empty or refused: the poster alone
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
    // Whether a promotion's "video_url" may be handed to the video player: an http(s) address,
    // or a path on the game server ("/video/promo.webm") once the player knows the server.
    // Game data comes from the server, so it never names a file on the device.
    static bool AcceptedVideoSource(const std::string& url);
};

}  // namespace vantrel
