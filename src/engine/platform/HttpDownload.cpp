#include "engine/platform/HttpDownload.h"

#include <cctype>
#include <list>
#include <string_view>
#include <mutex>
#include <thread>

#include <curl/curl.h>

namespace vantrel {

namespace {

struct Body {
    std::string bytes;
    std::size_t limit = 0;
    bool tooBig = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t n = size * count;
    if (body->bytes.size() + n > body->limit) {
        body->tooBig = true;
        return 0;  // ends the transfer
    }
    body->bytes.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The worker threads, each with the flag that asks it to stop. Finished ones are joined when
// the next starts, the rest at shutdown (also at the end of the process).
class Workers {
public:
    ~Workers() { shutdown(); }

    void run(std::function<void(const std::atomic<bool>&)> work) {
        std::lock_guard lock(_mutex);
        reapLocked();
        auto& w = _workers.emplace_back();
        w.cancel = std::make_shared<std::atomic<bool>>(_stopping);
        w.done = std::make_shared<std::atomic<bool>>(false);
        w.thread = std::thread([work = std::move(work), cancel = w.cancel, done = w.done] {
            work(*cancel);
            done->store(true);
        });
    }

    void shutdown() {
        std::list<Worker> all;
        {
            std::lock_guard lock(_mutex);
            for (auto& w : _workers) w.cancel->store(true);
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
    static Workers w;
    return w;
}

}  // namespace

DownloadResult HttpDownload::fetch(const std::string& url, const DownloadLimits& limits,
                                    const std::atomic<bool>* cancel) {
    initCurlOnce();
    DownloadResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "no HTTP client";
        return result;
    }
    Body body;
    body.limit = limits.maxBytes;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vantrel");
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);

    if (body.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "body over " + std::to_string(limits.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (result.status != 200) {
        result.error = "HTTP " + std::to_string(result.status);
    } else {
        result.ok = true;
        result.bytes = std::move(body.bytes);
    }
    return result;
}

void HttpDownload::runOnWorker(std::function<void(const std::atomic<bool>& cancel)> work) {
    workers().run(std::move(work));
}

void HttpDownload::shutdown() { workers().shutdown(); }

namespace {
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
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    return authority.empty() ? "" : scheme + authority;
}

}  // namespace vantrel
