#pragma once
// What every game-data fuzz target does before its first input: only exceptions reach the
// console (a fuzzer prints millions of runs), and the settings' defaults exist, as they do
// once the game has started.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/Log.h"
#include "gamedata/SettingsBase.h"

namespace vantrel::fuzz {

// Runs `more` (extra set-up of one target) after the shared set-up, once per process.
template <class More>
inline void setUpGameDataOnce(More more) {
    static const bool done = [&] {
        Debug::setConsoleLevel(LogType::Exception);
        SettingsBase::Initialize();
        more();
        return true;
    }();
    (void)done;
}

inline void setUpGameDataOnce() {
    setUpGameDataOnce([] {});
}

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vantrel::fuzz
