#pragma once
// The preferences store: ints, floats and texts under text keys, kept in one JSON file
// ("prefs.json" in the data directory) that is rewritten atomically on every change.

#include <string>

#include "engine/base/Value.h"

namespace vantrel {

class PlayerPrefs {
public:
    // Reads the file of the current data directory (again). A damaged file logs one error and
    // the store starts empty; the next write replaces it.
    static void load();
    static void unload();

    static int getInt(const std::string& key, int defaultValue = 0);
    static float getFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string getString(const std::string& key, const std::string& defaultValue = "");
    static void setInt(const std::string& key, int value);
    static void setFloat(const std::string& key, float value);
    static void setString(const std::string& key, const std::string& value);
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();
    // Writes the file now (every set already does).
    static bool save();

    static std::string filePath();

private:
    static void ensureLoaded();
    static inline Value _values = Value::object();
    static inline bool _loaded = false;
};

}  // namespace vantrel
