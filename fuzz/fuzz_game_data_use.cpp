// What the game makes of the tables of a served document that passed the data check: the
// prices of every loot level (at several purchase counts) and the pick, video address and store
// links of the cross promotions. Nothing may crash; a price is a whole number or infinity.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/HousePromos.h"
#include "engine/base/JsonDepth.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"
#include "screens/promo/CrossPromoPick.h"
#include "screens/promo/UICrossPromo.h"
#include "store/Schema.h"
#include "store/User.h"

#include "GameDataFuzz.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGameDataOnce([] { Config::ZorvaneSchema()["User"]["default"] = {}; });
    auto document = json::parseOutside<Value>(fuzz::text(data, size));
    if (!document || !document->is_object() || TypeDataLoader::ServedDataProblem(*document)) return 0;
    TypeSelect::Singleton().reset();
    TypeDataLoader::LoadDocument(document->dump());

    static const std::string empty = "{}";
    User me("fuzz", ZorvaneObject::SavedText{empty});
    if (auto loots = TypeSelect::Select("loots")) {
        int n = 0;
        for (auto& entry : *loots) {
            if (++n > 64) break;
            int32_t type = 0;
            try {
                type = entry.row->id();
            } catch (const TypeDataError&) {
                continue;
            }
            for (int bought : {0, 1, 7, 40, 1000}) {
                me.loot_stats().get(type)->set("bought", bought);
                float price = me.nextCost(type);
                if (!std::isinf(price) && !std::isnan(price) && price != std::nearbyint(price)) __builtin_trap();
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (TypeRowPtr ad = CrossPromoPick::Pick()) {
            (void)HousePromos::AcceptedVideoSource(ad->get<std::string>("video_url"));
            (void)UICrossPromo::StoreLink(*ad, RuntimePlatform::Android);
            (void)UICrossPromo::StoreLink(*ad, RuntimePlatform::LinuxPlayer);
        }
    }
    for (const HousePromo& promo : HousePromos::Load()) (void)HousePromos::AcceptedVideoSource(promo.videoUrl);
    (void)HousePromos::Pick("");
    return 0;
}
