#pragma once
// The house ads' banner: a slim strip along the bottom of the screen with a promotion of
// the studio's, over everything; a tap opens the promoted game's store page.

#include "ads/HousePromos.h"
#include "engine/scene/Component.h"

namespace vantrel {

class HouseAdBanner : public Component {
public:
    static constexpr float kHeight = 100;  // in the interface's 1080 x 1920 units

    static HouseAdBanner* Open(const HousePromo& promo);
    void tapBanner();

private:
    void build();
    HousePromo _promo;
};

}  // namespace vantrel
