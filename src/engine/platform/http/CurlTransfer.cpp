// The HTTP transfer module: HttpDownload's fetch() through libcurl, built as a module of its own
// (vantrel_http_transfer) so the game maps libcurl only once it first downloads something.

#include <cstdio>
#include <cstring>
#include <mutex>

#include <curl/curl.h>

#include "engine/platform/http/HttpTransferApi.h"

namespace vantrel {

namespace {

// State of one fetch, kept on fetch()'s stack and reached by onData through libcurl's user
// pointer. received never passes limit.
struct Transfer {
    const VantrelHttpSink* sink = nullptr;
    size_t received = 0;
    size_t limit = 0;
    bool tooBig = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Subtracting from limit cannot wrap, because received never exceeds it, while adding n to
    // received could. With a limit of 100 and 90 received, a block of 10 passes and one of 11 is
    // refused whole.
    if (n > transfer->limit - transfer->received) {
        transfer->tooBig = true;
        return 0;  // ends the transfer
    }
    transfer->received += n;
    transfer->sink->append(transfer->sink->context, data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* sink = static_cast<const VantrelHttpSink*>(user);
    // A non-zero return makes libcurl abort, which fetch() reports as VANTREL_HTTP_FAILED. A sink
    // without a cancelled function runs to its end.
    return sink->cancelled && sink->cancelled(sink->context) ? 1 : 0;
}

// libcurl's global state, set up once before the first easy handle, whichever thread fetches first.
bool initCurlOnce() {
    // kept across resets: the library is initialised once a process
    static std::once_flag once;
    // kept across resets: the library is initialised once a process
    static CURLcode code = CURLE_OK;
    // Threads arriving during the setup wait here for its result. A failure is kept too, so later
    // fetches fail without another try.
    std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return code == CURLE_OK;
}

void setError(char* error, size_t errorSize, const char* text) {
    if (errorSize > 0) std::snprintf(error, errorSize, "%s", text);
}

// The handle keeps the addresses of transfer and errorText, so both must outlive the transfer.
void configure(CURL* curl, const char* url, const VantrelHttpLimits& limits, Transfer& transfer,
               char* errorText) {
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe with fetches on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Refuses a body whose announced length is too big before it is read; onData catches one that
    // announces no length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls onProgress only while this is 0, so cancelling depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, transfer.sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vantrel");
}

int fetch(const char* url, const VantrelHttpLimits* limits, const VantrelHttpSink* sink, long* status, char* error,
          size_t errorSize) {
    *status = 0;
    if (!initCurlOnce()) {
        setError(error, errorSize, "the HTTP client could not be set up");
        return VANTREL_HTTP_FAILED;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        setError(error, errorSize, "no HTTP client");
        return VANTREL_HTTP_FAILED;
    }
    Transfer transfer;
    transfer.sink = sink;
    transfer.limit = limits->maxBytes;
    char errorText[CURL_ERROR_SIZE] = {0};
    configure(curl, url, *limits, transfer, errorText);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    curl_easy_cleanup(curl);

    if (transfer.tooBig || code == CURLE_FILESIZE_EXCEEDED) return VANTREL_HTTP_TOO_BIG;
    if (code != CURLE_OK) {
        setError(error, errorSize, errorText[0] ? errorText : curl_easy_strerror(code));
        return VANTREL_HTTP_FAILED;
    }
    // Only a body of the announced length is whole (libcurl says so too, but only a count of
    // what reached the sink is sure).
    if (announced >= 0 && static_cast<curl_off_t>(transfer.received) != announced) {
        setError(error, errorSize, "the body is shorter than announced");
        return VANTREL_HTTP_FAILED;
    }
    return VANTREL_HTTP_DONE;
}

constexpr VantrelHttpTransferApi kApi{VANTREL_HTTP_TRANSFER_API_VERSION, &fetch};

}  // namespace

}  // namespace vantrel

// C linkage keeps the exported name unmangled, so it can be looked up by its plain string. The
// table is static, so the caller must not free it.
extern "C" __attribute__((visibility("default"))) const VantrelHttpTransferApi* vantrel_http_transfer_api(void) {
    return &vantrel::kApi;
}
