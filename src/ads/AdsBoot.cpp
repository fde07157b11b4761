/*
 * Maps an exact, case-sensitive mode name to an AdsMode and, as a separate step, installs a newly
 * built service of the given mode through AdService::set.
 */
#include "ads/AdsBoot.h"

#include "ads/AdPlayer.h"
#include "ads/HouseAdService.h"
#include "ads/NoAdService.h"
#include "core/BootStrap.h"

namespace vantrel {

std::optional<AdsMode> parseAdsMode(const std::string& name) {
    if (name == "house") return AdsMode::House;
    if (name == "none") return AdsMode::None;
    return std::nullopt;
}

void wireAds(AdsMode mode) {
    if (mode == AdsMode::House) AdService::set(std::make_unique<HouseAdService>());
    else AdService::set(std::make_unique<NoAdService>());
}

}  // namespace vantrel
