#pragma once
// The table of functions the HTTP transfer module (vantrel_http_transfer, libcurl behind it)
// hands to HttpDownload. The module is loaded on the first fetch(), so a game that never
// downloads anything never maps libcurl and the libraries it pulls in. Plain C types only: the
// table crosses a dlopen boundary.

#include <stddef.h>

extern "C" {

#define VANTREL_HTTP_TRANSFER_API_VERSION 1
#define VANTREL_HTTP_TRANSFER_ENTRY "vantrel_http_transfer_api"

typedef struct VantrelHttpLimits {
    long connectTimeoutSeconds;
    long totalTimeoutSeconds;
    long maxRedirects;
    size_t maxBytes;
} VantrelHttpLimits;

// Where the body goes, and how the caller asks for an early end. Both are called on the
// fetching thread, during fetch().
typedef struct VantrelHttpSink {
    void* context;
    void (*append)(void* context, const char* data, size_t size);
    // Non-zero once the caller wants the transfer to stop. May be null.
    int (*cancelled)(void* context);
} VantrelHttpSink;

// Results of fetch(). DONE: an answer came (its status may still be any); TOO_BIG: the body
// went over maxBytes (what reached the sink is to be thrown away); FAILED: no answer, `error` says why.
enum { VANTREL_HTTP_DONE = 0, VANTREL_HTTP_TOO_BIG = 1, VANTREL_HTTP_FAILED = 2 };

typedef struct VantrelHttpTransferApi {
    int version;
    // Fetches `url` (http and https only, also across redirects) on the calling thread. `status`
    // gets the HTTP status of the last response, 0 when none came. Safe on several threads at once.
    int (*fetch)(const char* url, const VantrelHttpLimits* limits, const VantrelHttpSink* sink, long* status,
                 char* error, size_t errorSize);
} VantrelHttpTransferApi;

typedef const VantrelHttpTransferApi* (*VantrelHttpTransferEntry)(void);

// Exported by the module.
const VantrelHttpTransferApi* vantrel_http_transfer_api(void);
}
