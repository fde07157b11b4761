// prefs.json under arbitrary bytes: the preferences load from the file, every typed read of
// whatever came out falls back to its default instead of throwing, and a value written reads
// back.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/base/JsonDepth.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        Debug::setConsoleLevel(LogType::Exception);
        // Memory-backed: every run writes the file once.
        std::string dir = "/dev/shm/vantrel-fuzz-prefs-" + std::to_string(::getpid());
        Application::setPersistentDataPath(dir);
        return dir;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!FileSystem::writeFileAtomic(folder + "/prefs.json", text, nullptr, FileSystem::Durability::NoFlush)) return 0;
    PlayerPrefs::unload();
    PlayerPrefs::load();
    // The keys of the file itself, and a few the game uses.
    std::vector<std::string> keys{"volume", "music", "language", "", "x"};
    if (auto doc = json::parseOutside<Value>(text); doc && doc->is_object())
        for (auto& [key, value] : doc->items())
            if (keys.size() < 64) keys.push_back(key);
    for (const std::string& key : keys) {
        (void)PlayerPrefs::hasKey(key);
        (void)PlayerPrefs::getInt(key, 3);
        (void)PlayerPrefs::getFloat(key, 0.5f);
        (void)PlayerPrefs::getString(key, "d");
    }
    PlayerPrefs::setInt("fuzz", 42);
    if (PlayerPrefs::getInt("fuzz") != 42) __builtin_trap();
    PlayerPrefs::deleteKey("fuzz");
    return 0;
}
