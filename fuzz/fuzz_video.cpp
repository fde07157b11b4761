// The video decoder under arbitrary bytes: what a damaged download or a cache file that is not
// what it claims hands the video player. Nothing may crash or run away with memory; frames
// that come out have the size asked for and lie within the limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/video/VideoDecoder.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VideoDecoder decoder;
    std::string error;
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    if (!decoder.open(bytes, error)) return 0;
    const VideoInfo& info = decoder.info();
    if (info.width < 1 || info.height < 1 || info.width > VideoDecoder::kMaxSide || info.height > VideoDecoder::kMaxSide ||
        info.frameRate <= 0 || info.packets < 1)
        std::abort();
    VideoFrame frame;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8; ++i) {
            VideoDecoder::Result r = decoder.next(frame, {48, 32}, error);
            if (r != VideoDecoder::Result::Frame) break;
            if (frame.width != 48 || frame.height != 32 || frame.rgba.size() != 48u * 32u * 4u) std::abort();
        }
        if (!decoder.rewind(error)) break;
    }
    return 0;
}
