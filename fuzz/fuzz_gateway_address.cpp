// The gateway's address comes from the settings of the served game data: the address parser
// under arbitrary text (the gateway checks the scheme itself). A parsed address has a lower-case
// scheme, a host, a port of digits and a target, and its text form parses to the same address.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/HttpDownload.h"
#include "online/Url.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)HttpDownload::originOf(text);
    auto url = Url::parse(text);
    if (!url) return 0;
    if (url->scheme.empty() || url->host.empty() || url->port.empty() || url->target.empty()) __builtin_trap();
    for (char c : url->scheme)
        if (c >= 'A' && c <= 'Z') __builtin_trap();
    for (char c : url->port)
        if (c < '0' || c > '9') __builtin_trap();
    auto again = Url::parse(url->text());
    if (!again || again->scheme != url->scheme || again->host != url->host || again->port != url->port ||
        again->target != url->target)
        __builtin_trap();
    return 0;
}
