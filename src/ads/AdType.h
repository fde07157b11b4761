#pragma once
// The ad formats of the `ad_placements` table, written by name ("Rewarded") or number (0).

#include <optional>
#include <string>

#include "engine/base/Value.h"

namespace vantrel {

enum class AdType { Rewarded = 0, Interstitial = 1, Banner = 2 };

const char* adTypeName(AdType type);
// Nothing for a name or number that is no format.
std::optional<AdType> parseAdType(const Value& value);

}  // namespace vantrel
