/*
 * Finds the SDL window behind the engine's backend and saves its statistics. A run without a
 * backend and one with another kind of backend both leave `window` null and end in the same error.
 */
#include "app/AppWindow.h"

#include <iostream>

#include "engine/Engine.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/SdlBackend.h"

namespace vantrel {

bool writeFrameStats(const std::string& path) {
    Engine& engine = Engine::instance();
    auto* window = engine.hasBackend() ? dynamic_cast<SdlBackend*>(&engine.backend()) : nullptr;
    if (!window) {
        std::cerr << "vantrel: --frame-stats needs a window; none was open\n";
        return false;
    }
    if (!FileSystem::writeFileAtomic(path, window->frameStatsJson() + "\n")) {
        std::cerr << "vantrel: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace vantrel
