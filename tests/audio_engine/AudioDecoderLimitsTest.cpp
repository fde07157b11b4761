// Damaged WAV headers: a chunk that claims more bytes than the file holds is refused before
// anything is allocated for it (a damaged cache file or download must not ask for gigabytes).

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioDecoder.h"

using namespace vantrel;

namespace {

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

std::string wav(uint32_t dataLength, size_t dataBytes) {
    std::string fmt = le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(44100) + le32(88200) +
                      std::string("\x02\x00\x10\x00", 4);
    return "RIFF" + le32(36 + static_cast<uint32_t>(dataBytes)) + "WAVEfmt " + fmt + "data" + le32(dataLength) +
           std::string(dataBytes, '\x10');
}

}  // namespace

TEST(AudioDecoderLimits, AChunkThatRunsPastTheEndIsRefused) {
    DecodedAudio out;
    std::string error;
    EXPECT_TRUE(AudioDecoder::decode(wav(400, 400), out, error)) << error;
    EXPECT_EQ(out.samples.size(), 200u);
    for (uint32_t lie : {401u, 0x7fffffffu, 0xffffffb2u, 0xffffffffu}) {
        error.clear();
        EXPECT_FALSE(AudioDecoder::decode(wav(lie, 400), out, error)) << lie;
        EXPECT_FALSE(error.empty());
    }
}

// A header with an empty data chunk (or one shorter than a frame) decodes to nothing and is
// refused, without reading the buffer SDL does not allocate for it.
TEST(AudioDecoderLimits, AnEmptyDataChunkIsRefusedAsNoAudio) {
    for (size_t bytes : {size_t{0}, size_t{1}}) {
        DecodedAudio out;
        std::string error;
        EXPECT_FALSE(AudioDecoder::decode(wav(static_cast<uint32_t>(bytes), bytes), out, error)) << bytes;
        EXPECT_EQ(error, "no audio data") << bytes;
        EXPECT_TRUE(out.samples.empty());
    }
}
