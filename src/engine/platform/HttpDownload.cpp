#include "engine/platform/HttpDownload.h"

#include <cctype>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/ModuleLoader.h"
#include "engine/platform/http/HttpTransferApi.h"

namespace vantrel {

namespace {

constexpr size_t kErrorSize = 256;

// The module beside the executable (an installed game), or else from the build's folder; `why`
// says, for the one log line, every place tried and why it failed.
const VantrelHttpTransferApi* loadModule(std::string& why) {
    const VantrelHttpTransferApi* api = nullptr;
    auto accept = [&api](void* entry) {
        api = reinterpret_cast<VantrelHttpTransferEntry>(entry)();
        return api && api->version == VANTREL_HTTP_TRANSFER_API_VERSION;
    };
    const std::vector<std::string> paths{besideExecutable(VANTREL_HTTP_TRANSFER_FILE), VANTREL_HTTP_TRANSFER_PATH};
    return loadModuleEntry(paths, VANTREL_HTTP_TRANSFER_ENTRY, "an HTTP transfer module", accept, why) ? api : nullptr;
}

// The transfer module, loaded once for the process whichever worker fetches first. A module
// that cannot be loaded is logged once; every fetch then fails with the same reason.
const VantrelHttpTransferApi* transfer(std::string& error) {
    // kept across resets: the library is initialised once a process
    static std::once_flag once;
    static const VantrelHttpTransferApi* api = nullptr;
    // kept across resets: the library is initialised once a process
    static std::string why;
    // Workers arriving during the load wait here, after which `api` and `why` no longer change and
    // can be read without a lock. A failed load is not tried again.
    std::call_once(once, [] {
        api = loadModule(why);
        if (!api) Debug::logError("Downloads are off: no HTTP transfer module (" + why + ")");
    });
    if (!api) error = "no HTTP client (" + why + ")";
    return api;
}

// What the module's sink points at: the body so far and the caller's stop flag.
struct SinkContext {
    std::string bytes;
    const std::atomic<bool>* cancel = nullptr;
};

void appendTo(void* context, const char* data, size_t size) {
    static_cast<SinkContext*>(context)->bytes.append(data, size);
}

// Without a flag the transfer is never cancelled from here.
int cancelled(void* context) {
    const std::atomic<bool>* cancel = static_cast<SinkContext*>(context)->cancel;
    return cancel && cancel->load() ? 1 : 0;
}

// The worker threads, each with the flag that asks it to stop. Finished ones are joined when
// the next starts, the rest at shutdown (also at the end of the process).
class Workers {
public:
    // Joins what is left, because destroying a joinable std::thread ends the process.
    ~Workers() { shutdown(); }

    void run(std::function<void(const std::atomic<bool>&)> work) {
        std::lock_guard lock(_mutex);
        reapLocked();
        auto& w = _workers.emplace_back();
        w.cancel = std::make_shared<std::atomic<bool>>(_stopping);
        w.done = std::make_shared<std::atomic<bool>>(false);
        // The thread holds its own shares of both flags and no pointer to its Worker, which may
        // leave the list while the thread runs. An exception escaping `work` would end the
        // process.
        w.thread = std::thread([work = std::move(work), cancel = w.cancel, done = w.done] {
            work(*cancel);
            // Set last, so joining a thread marked done waits only for its final moments.
            done->store(true);
        });
    }

    void shutdown() {
        std::list<Worker> all;
        {
            std::lock_guard lock(_mutex);
            for (auto& w : _workers) w.cancel->store(true);
            // The threads leave the list under the lock but are joined outside it; a job that
            // calls run() while stopping would otherwise wait for the mutex as shutdown() waits
            // for the job.
            all.swap(_workers);
        }
        for (auto& w : all)
            if (w.thread.joinable()) w.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // The caller must hold `_mutex`. Threads still working are skipped, so starting a job doesn't
    // wait for earlier ones.
    void reapLocked() {
        for (auto it = _workers.begin(); it != _workers.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = _workers.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex _mutex;
    std::list<Worker> _workers;
    bool _stopping = false;
};

Workers& workers() {
    // kept across resets: the process's download threads
    static Workers w;
    return w;
}

}  // namespace

DownloadResult HttpDownload::fetch(const std::string& url, const DownloadLimits& limits,
                                    const std::atomic<bool>* cancel) {
    DownloadResult result;
    const VantrelHttpTransferApi* api = transfer(result.error);
    if (!api) return result;
    SinkContext context;
    context.cancel = cancel;
    // The sink points at locals of this call, so the module may use it only until fetch returns.
    const VantrelHttpSink sink{&context, &appendTo, &cancelled};
    const VantrelHttpLimits plainLimits{limits.connectTimeoutSeconds, limits.totalTimeoutSeconds,
                                        limits.maxRedirects, limits.maxBytes};
    // Starts empty, so the test of error[0] below can tell whether the module wrote a reason.
    char error[kErrorSize] = {0};
    int code = api->fetch(url.c_str(), &plainLimits, &sink, &result.status, error, sizeof error);

    // The transfer code is judged before the HTTP status, which matters only once the transfer is
    // done.
    if (code == VANTREL_HTTP_TOO_BIG) {
        result.error = "body over " + std::to_string(limits.maxBytes) + " bytes";
    } else if (code != VANTREL_HTTP_DONE) {
        result.error = error[0] ? error : "download failed";
    } else if (result.status != 200) {
        // Only 200 is a success: a 204 or 206 fails too, and the body received is dropped.
        result.error = "HTTP " + std::to_string(result.status);
    } else {
        result.ok = true;
        result.bytes = std::move(context.bytes);
    }
    return result;
}

void HttpDownload::runOnWorker(std::function<void(const std::atomic<bool>& cancel)> work) {
    workers().run(std::move(work));
}

void HttpDownload::shutdown() { workers().shutdown(); }

namespace {
// Only `text` is lowered, so `prefix` must already be in lower case.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool HttpDownload::isHttpUrl(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

std::string HttpDownload::originOf(const std::string& url) {
    std::string scheme;
    if (startsWithNoCase(url, "ws://") || startsWithNoCase(url, "http://")) scheme = "http://";
    else if (startsWithNoCase(url, "wss://") || startsWithNoCase(url, "https://")) scheme = "https://";
    if (scheme.empty()) return "";
    std::string rest = url.substr(url.find("://") + 3);
    // With none of these characters the search returns npos, and substr keeps the whole rest. User
    // info and port stay in, and letter case is kept.
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    return authority.empty() ? "" : scheme + authority;
}

}  // namespace vantrel
