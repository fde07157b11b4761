// The check the game runs on a game-data document served to it, under arbitrary documents: it
// never throws, and a document it accepts loads (the same document as the cache file would be)
// without an error a player could meet.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/JsonDepth.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"

#include "GameDataFuzz.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGameDataOnce();
    auto document = json::parseOutside<Value>(fuzz::text(data, size));
    if (!document) return 0;
    auto problem = TypeDataLoader::ServedDataProblem(*document);
    if (!problem && document->is_object()) {
        TypeSelect::Singleton().reset();
        TypeDataLoader::LoadDocument(document->dump());
    }
    return 0;
}
