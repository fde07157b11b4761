#pragma once
// Which of the maker's other games the cross-promotion panel shows: a row of the game data's
// `cross_promos` table chosen at random by its "weight", never the running game itself.

#include <string>
#include <string_view>

#include "gamedata/TypeRow.h"

namespace vantrel::CrossPromoPick {

// `bundleId` with every occurrence of `prefix` removed ("studio.vantrelgames.vantrel" less
// "studio.vantrelgames." is "vantrel").
std::string ProductKey(std::string_view bundleId, std::string_view prefix);
// The running game's product key, from Config::AppBundleId and Config::AppBundlePrefix.
std::string OwnProduct();

// A row of `table` whose "product" differs from `ownProduct`, chosen by "weight"; null when
// there is none (no table, only the running game, every weight 0, or a row without one of
// those columns). The reason for nothing is logged once until a pick succeeds again, so a
// panel that keeps asking does not fill the log.
TypeRowPtr Pick(const TypeTablePtr& table, const std::string& ownProduct);
// The same over the loaded game data's `cross_promos`.
TypeRowPtr Pick();

void ResetStatics();

}  // namespace vantrel::CrossPromoPick
