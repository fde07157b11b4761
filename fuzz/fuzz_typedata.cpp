// The game-data document loader under arbitrary input: the load itself, then the reads the
// game makes of whatever tables came out (typed reads, queries, the bucket mask, settings,
// translations). Nothing may crash; errors thrown to callers are of the game-data kinds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"

#include "GameDataFuzz.h"

using namespace vantrel;

namespace {

void readEverything(const TypeTable& table) {
    for (auto& entry : table) {
        const TypeRow& row = *entry.row;
        for (auto& [column, value] : row.columns().items()) {
            (void)row.get<std::string>(column);
            (void)row.get<int32_t>(column);
            (void)row.get<double>(column);
            (void)row.get<bool>(column);
        }
    }
    try {
        auto sorted = table.sort("id", false);
        if (!sorted.empty()) {
            (void)sorted.front()->next();
            (void)sorted.back()->prev();
        }
        (void)table.randomWeighted("weight");
        (void)table.where("phase", "=", "Filling");
        (void)table.where("id", ">", 2);
        (void)table.min("id");
    } catch (const TypeDataError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGameDataOnce();

    TypeSelect::Singleton().reset();
    Settings::ResetToDefaults();
    Localization::ResetStatics();
    TypeDataLoader::LoadDocument(fuzz::text(data, size));

    for (auto& [name, table] : TypeSelect::Singleton().raw()) readEverything(*table);

    if (auto buckets = TypeSelect::Select("bucket_test_buckets")) {
        for (auto& entry : *buckets) {
            std::optional<int32_t> bucket;
            try {
                bucket = entry.row->id();
            } catch (const TypeDataError&) {
                continue;
            }
            TypeDataLoader::SetBucketProvider([bucket] { return bucket; });
            TypeDataLoader::ApplyMasks();
        }
    }
    (void)Localization::Get("shop", {1, "x"});
    return 0;
}
