#pragma once
// Plugs advertising into the game: picks the ad service and fills boot's final-step hook,
// which creates the ad player.

#include <optional>
#include <string>

namespace vantrel {

enum class AdsMode { House, None };

// "house" or "none"; nothing for any other name.
std::optional<AdsMode> parseAdsMode(const std::string& name);
void wireAds(AdsMode mode);

}  // namespace vantrel
