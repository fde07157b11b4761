#pragma once
// App-wide facts and requests: the persistent data directory, the frame-rate request, the
// platform, opening links.

#include <optional>
#include <string>

namespace vantrel {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

class Application {
public:
    // The folder for saves, caches and preferences. Empty until set up by the app.
    static const std::string& persistentDataPath() { return _dataPath; }
    // Sets the folder, creating it. False (with a reason) when it cannot be created or written.
    static bool setPersistentDataPath(const std::string& path, std::string* error = nullptr);
    // The platform's default per-user folder for this app (SDL's preferences path).
    static std::string defaultDataPath();

    static int targetFrameRate() { return _targetFrameRate; }
    static void setTargetFrameRate(int fps) { _targetFrameRate = fps; }
    static int vSyncCount() { return _vSyncCount; }
    static void setVSyncCount(int n) { _vSyncCount = n; }

    static RuntimePlatform platform();
    // Tests stand in for another platform (the phones' store links); nothing: the real one.
    static void overridePlatform(std::optional<RuntimePlatform> p) { _platformOverride = p; }
    static const char* platformName(RuntimePlatform p);
    static bool isMobilePlatform();

    // Opens an https link in the system browser (through SDL, never a shell). Other schemes
    // are refused and logged.
    static bool openURL(const std::string& url);
    // Links opened so far (tests read it; the desktop also logs each one).
    static const std::string& lastOpenedURL() { return _lastURL; }
    static void setOpenURLEnabled(bool enabled) { _openURLEnabled = enabled; }
    static void forgetLastOpenedURL() { _lastURL.clear(); }

    // Asks the running engine to quit at the end of the frame (nothing without an engine).
    static void quit();

private:
    friend class Engine;

    static inline void (*sQuit)() = nullptr;  // kept across resets: the director's seam, set once by Engine::installStage
    static inline std::string _dataPath;
    static inline std::string _lastURL;
    static inline int _targetFrameRate = -1;
    static inline int _vSyncCount = 0;
    static inline bool _openURLEnabled = true;
    static inline std::optional<RuntimePlatform> _platformOverride;
};

}  // namespace vantrel
