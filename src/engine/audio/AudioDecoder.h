#pragma once
// Turns the bytes of a WAV or OGG Vorbis file into float samples at the mixer's sample rate.
// Mono stays mono; anything with more channels becomes stereo.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct DecodedAudio {
    std::vector<float> samples;  // interleaved
    int channels = 0;
    int sampleRate = 0;
};

class AudioDecoder {
public:
    // False with a reason in `error` when the bytes are not a sound this build can read.
    static bool decode(std::string_view bytes, DecodedAudio& out, std::string& error);
    static bool canDecodeOgg();

    // Longest sound accepted, so that a damaged length field cannot ask for gigabytes.
    static constexpr double maximumSeconds = 20 * 60;
};

}  // namespace vantrel
