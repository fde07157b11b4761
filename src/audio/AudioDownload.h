#pragma once
// HTTP(S) downloads for the remote audio loader, with libcurl, on worker threads. The work of
// one job runs on its own thread; whatever it hands back reaches the main thread through the
// hub's next-frame queue (Game::Post).

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vantrel {

struct DownloadLimits {
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 60;
    long maxRedirects = 3;
    std::size_t maxBytes = std::size_t{16} << 20;
};

struct DownloadResult {
    bool ok = false;
    long status = 0;      // HTTP status of the last response, 0 when none came
    std::string bytes;    // the body, when ok
    std::string error;    // why not, when not ok
};

class AudioDownload {
public:
    // Fetches `url` (http and https only, also across redirects) on the calling thread.
    // Only a 200 answer with a body within the limits is ok. `cancel` ends it early.
    static DownloadResult fetch(const std::string& url, const DownloadLimits& limits = {},
                                const std::atomic<bool>* cancel = nullptr);

    // Runs `work` on a worker thread. `work` is told when the process wants it to stop.
    static void runOnWorker(std::function<void(const std::atomic<bool>& cancel)> work);
    // Asks every running worker to stop and waits for them.
    static void shutdown();
};

}  // namespace vantrel
