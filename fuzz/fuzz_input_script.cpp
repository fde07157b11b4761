// The `--input` script of pointer events under arbitrary text: parsed events come in time
// order, a refusal says why, and feeding the events to a sink never crashes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto events = parseInputScript(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!events) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (size_t i = 0; i < events->size(); ++i) {
        const PointerEvent& e = (*events)[i];
        if (i > 0 && e.at < (*events)[i - 1].at) __builtin_trap();
    }
    const size_t count = events->size();
    size_t seen = 0;
    InputScript script(std::move(*events), [&seen](const PointerEvent&) { ++seen; });
    // Each call hands over at least one event, so this ends after at most `count` calls.
    for (size_t i = 0; i <= count && !script.done(); ++i) script.feed(1e300);
    if (!script.done() || seen != count) __builtin_trap();
    return 0;
}
