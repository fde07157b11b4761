#pragma once
// Runs the remote loader's waiting routines, on a scene object named "Audio Loader" that
// survives scene loads. Reading a cache file and downloading happen on a worker thread; the
// result reaches the main thread through the hub's next-frame queue, and the routine that
// waits for it resumes there.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace vantrel {

class AudioLoadAssistant : public Component {
public:
    void loadClip(const std::string& url, bool diskCache, double diskCacheTTL);
    void loadClipCache(const std::string& filename, const std::string& url);
    void loadClipURL(const std::string& url, bool diskCache);
    void onLoaded(const std::string& url, std::shared_ptr<AudioClip> clip);
};

}  // namespace vantrel
