/*
 * Writes reports about a windowed run to files; both public functions share one helper that finds
 * the window, so they must run while the engine still has its backend.
 */
#include "app/AppWindow.h"

#include <iostream>

#include "engine/Engine.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/SdlBackend.h"

namespace vantrel {

namespace {
bool writeFromWindow(const std::string& path, const char* option, std::string (*text)(const SdlBackend&)) {
    Engine& engine = Engine::instance();
    // A missing backend and a headless one, for which the cast gives null, end in the same
    // message.
    auto* window = engine.hasBackend() ? dynamic_cast<SdlBackend*>(&engine.backend()) : nullptr;
    if (!window) {
        std::cerr << "vantrel: " << option << " needs a window; none was open\n";
        return false;
    }
    if (!FileSystem::writeFileAtomic(path, text(*window))) {
        std::cerr << "vantrel: cannot write " << path << "\n";
        return false;
    }
    return true;
}
}  // namespace

bool writeFrameStats(const std::string& path) {
    return writeFromWindow(path, "--frame-stats", [](const SdlBackend& w) { return w.frameStatsJson() + "\n"; });
}

bool writeFrameDraws(const std::string& path) {
    return writeFromWindow(path, "--record-draws", [](const SdlBackend& w) { return w.lastFrameDraws(); });
}

}  // namespace vantrel
