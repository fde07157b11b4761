/*
 * Finds modules beside the executable and opens the first candidate that proves usable. A
 * candidate has to load, export the entry and pass the caller's check; otherwise its reason joins
 * the list and the next path is tried.
 */
#include "engine/platform/ModuleLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>

namespace vantrel {

std::string besideExecutable(const char* fileName) {
    std::array<char, 4096> path{};
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // A bare name is the fallback, which leaves the search to the system's library path.
    if (n <= 0) return fileName;
    // readlink writes no terminator, so the length comes from its return value.
    std::string exe(path.data(), static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + fileName;
}

void* loadModuleEntry(const std::vector<std::string>& paths, const char* entry, const char* what,
                      const std::function<bool(void*)>& accept, std::string& why) {
    auto tried = [&why](const std::string& reason) { why += (why.empty() ? "" : "; ") + reason; };
    for (const std::string& path : paths) {
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* text = dlerror();
            tried(text ? text : path + " cannot be loaded");
            continue;
        }
        // Kept loaded for the rest of the process: its work may still be running on workers.
        void* function = dlsym(module, entry);
        // The check runs while the module is open; a refused one is closed below, so its function
        // pointer must not be kept.
        if (function && accept(function)) return function;
        tried(path + " is not " + what + " of this build");
        dlclose(module);
    }
    return nullptr;
}

}  // namespace vantrel
