#pragma once
// The interstitial's driver: follows the service placement "video".

#include "ads/AdTypeVideo.h"

namespace vantrel {

class AdTypeInterstitial : public AdTypeVideo {
public:
    AdTypeInterstitial() : AdTypeVideo("video") {}
};

}  // namespace vantrel
