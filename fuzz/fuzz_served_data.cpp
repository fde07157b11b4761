// The check the game runs on a game-data document served to it, under arbitrary documents: it
// never throws, and a document it accepts loads (the same document as the cache file would be)
// without an error a player could meet.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "engine/base/JsonDepth.h"
#include "gamedata/SettingsBase.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        Debug::setConsoleLevel(LogType::Exception);
        SettingsBase::Initialize();
        return true;
    }();
    (void)once;
    auto document = json::parseOutside<Value>(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    auto problem = TypeDataLoader::ServedDataProblem(*document);
    if (!problem && document->is_object()) {
        TypeSelect::Singleton().reset();
        TypeDataLoader::LoadDocument(document->dump());
    }
    return 0;
}
