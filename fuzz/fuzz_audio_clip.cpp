// The clip decoder under arbitrary bytes: what a damaged audio-cache file or a download that
// is not what it claims hands it. Nothing may crash or ask for unbounded memory; a clip that
// comes out is well formed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/AudioDecoder.h"
#include "engine/platform/Log.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedAudio decoded;
    std::string error;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (AudioDecoder::decode(bytes, decoded, error)) {
        if (decoded.channels < 1 || decoded.channels > 2 || decoded.sampleRate <= 0 ||
            decoded.samples.size() % static_cast<size_t>(decoded.channels) != 0)
            std::abort();
    }
    return 0;
}
