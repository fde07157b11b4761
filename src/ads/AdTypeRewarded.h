#pragma once
// The rewarded video's driver: follows the service placement "rewardedVideo".

#include "ads/AdTypeVideo.h"

namespace vantrel {

class AdTypeRewarded : public AdTypeVideo {
public:
    AdTypeRewarded() : AdTypeVideo("rewardedVideo") {}
};

}  // namespace vantrel
