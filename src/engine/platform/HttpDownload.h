#pragma once
// HTTP(S) downloads, on worker threads: remote audio clips and videos. The work of
// one job runs on its own thread; handing its result to the main thread is the caller's part
// (the game's next-frame queue, or a component polling in update()).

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

class HttpDownload {
public:
    // Fetches `url` (http and https only, also across redirects) on the calling thread.
    // Only a 200 answer with a body within the limits is ok. `cancel` ends it early.
    // The HTTP client (libcurl, in a module of its own) is loaded on the first call; when it
    // cannot be, every fetch fails with the reason, logged once.
    static DownloadResult fetch(const std::string& url, const DownloadLimits& limits = {},
                                const std::atomic<bool>* cancel = nullptr);

    // Runs `work` on a worker thread. `work` is told when the process wants it to stop.
    static void runOnWorker(std::function<void(const std::atomic<bool>& cancel)> work);
    // Asks every running worker to stop and waits for them.
    static void shutdown();

    // "http://" or "https://" (any case).
    static bool isHttpUrl(const std::string& url);
    // The http(s) origin of a server given by its gateway URL ("ws://host:port/prod/" gives
    // "http://host:port", "wss://" gives "https://") or by an http(s) URL; "" for anything else.
    static std::string originOf(const std::string& gatewayOrOrigin);
};

}  // namespace vantrel
