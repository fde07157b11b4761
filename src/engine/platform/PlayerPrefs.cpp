/*
 * Keeps the preferences in one static JSON object that is read from disk on first use. Getters and
 * setters call ensureLoaded first; setters then change the object and call save, which writes the
 * whole file. Nothing here takes a lock, so calls must not overlap between threads.
 */
#include "engine/platform/PlayerPrefs.h"

#include "engine/base/JsonDepth.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kPlayerPrefsResets = ResetRegistry::add("PlayerPrefs", [] {
    PlayerPrefs::unload();
});

std::string PlayerPrefs::filePath() { return Application::persistentDataPath() + "/prefs.json"; }

void PlayerPrefs::load() {
    // Set before the early returns, so a missing or damaged file is not read again on each access.
    _loaded = true;
    _values = Value::object();
    if (Application::persistentDataPath().empty()) return;
    auto text = FileSystem::readFile(filePath());
    if (!text) return;
    auto doc = json::parseOutside<Value>(*text);
    if (!doc || !doc->is_object()) {
        Debug::logError("Preferences file " + filePath() + " is damaged; starting with defaults");
        return;
    }
    _values = std::move(*doc);
}

// Drops the values without writing them; the next access reads the file of the data directory
// current by then.
void PlayerPrefs::unload() {
    _values = Value::object();
    _loaded = false;
}

void PlayerPrefs::ensureLoaded() {
    if (!_loaded) load();
}

int PlayerPrefs::getInt(const std::string& key, int def) {
    ensureLoaded();
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_number()) return def;
    // A stored number that toInt32 rejects with ValueConversionError counts as absent, so the
    // caller gets the default.
    try {
        return toInt32(*it);
    } catch (const ValueConversionError&) {
        return def;
    }
}

float PlayerPrefs::getFloat(const std::string& key, float def) {
    ensureLoaded();
    auto it = _values.find(key);
    // Whole numbers pass too: a 3 stored by setInt reads back as 3.0f.
    if (it == _values.end() || !it->is_number()) return def;
    return it->get<float>();
}

std::string PlayerPrefs::getString(const std::string& key, const std::string& def) {
    ensureLoaded();
    auto it = _values.find(key);
    if (it == _values.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

void PlayerPrefs::setInt(const std::string& key, int value) {
    ensureLoaded();
    // Replaces whatever the key held, of any type. If save fails, the new value still holds in
    // memory.
    _values[key] = value;
    save();
}

void PlayerPrefs::setFloat(const std::string& key, float value) {
    ensureLoaded();
    _values[key] = fromFloat(value);
    save();
}

void PlayerPrefs::setString(const std::string& key, const std::string& value) {
    ensureLoaded();
    _values[key] = value;
    save();
}

bool PlayerPrefs::hasKey(const std::string& key) {
    ensureLoaded();
    return _values.contains(key);
}

void PlayerPrefs::deleteKey(const std::string& key) {
    ensureLoaded();
    // erase returns how many entries went, so deleting an unknown key does not rewrite the file.
    if (_values.erase(key) > 0) save();
}

void PlayerPrefs::deleteAll() {
    ensureLoaded();
    _values = Value::object();
    save();
}

bool PlayerPrefs::save() {
    // Without a data directory the values live in memory only, and this is not logged as an error.
    if (Application::persistentDataPath().empty()) return false;
    std::string error;
    if (!FileSystem::writeFileAtomic(filePath(), _values.dump(2), &error)) {
        Debug::logError("Could not write preferences: " + error);
        return false;
    }
    return true;
}

}  // namespace vantrel
