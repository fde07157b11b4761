/*
 * Sets and checks the app's data folder, reports the platform and opens web links, working on
 * static state shared by the whole program. The data path stays empty until setPersistentDataPath
 * succeeds, so that call comes before code that stores files there. A platform override wins over
 * the compiled-in platform and so also steers isMobilePlatform.
 */
#include "engine/platform/Application.h"

#include <unistd.h>

#include <SDL.h>

#include "engine/base/ResetRegistry.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"

namespace vantrel {

// The data path, frame rate and vsync count are left alone by this reset.
[[maybe_unused]] const bool kApplicationResets = ResetRegistry::add("Application", [] {
    Application::overridePlatform(std::nullopt);
    Application::setOpenURLEnabled(true);
    Application::forgetLastOpenedURL();
});

bool Application::setPersistentDataPath(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    if (!FileSystem::makeDirectories(path, error)) return false;
    // An existing read-only folder passes makeDirectories, so a real write is tried; _dataPath
    // changes only once that works, and a failure keeps the old one.
    std::string probe = path + "/.write-test";
    if (!FileSystem::writeFileAtomic(probe, "ok", error, FileSystem::Durability::NoFlush)) return false;
    FileSystem::removeFile(probe);
    // Trailing slashes are dropped, so "/data//" becomes "/data", while a lone "/" stays.
    _dataPath = path;
    while (_dataPath.size() > 1 && _dataPath.back() == '/') _dataPath.pop_back();
    return true;
}

std::string Application::defaultDataPath() {
    char* p = SDL_GetPrefPath("Vantrel Studio", "Vantrel");
    if (!p) return "./vantrel-data";
    std::string s(p);
    SDL_free(p);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

RuntimePlatform Application::platform() {
    if (_platformOverride) return *_platformOverride;
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

const char* Application::platformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    }
    return "LinuxPlayer";
}

bool Application::isMobilePlatform() {
    auto p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::openURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0) {
        Debug::logWarning("Refusing to open a link that is not https: " + url);
        return false;
    }
    _lastURL = url;
    Debug::log("Open URL " + url);
    // With opening turned off, the link is still recorded and reported as opened.
    if (!_openURLEnabled) return true;
    return SDL_OpenURL(url.c_str()) == 0;
}

void Application::quit() {
    if (sQuit) sQuit();
}

}  // namespace vantrel
