#include "engine/video/VideoDecoder.h"

#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/ModuleLoader.h"
#include "engine/video/codec/VideoCodecApi.h"

// A build that links the codec objects in directly (the fuzz targets, where coverage inside a
// loaded module is unreliable) defines this; everywhere else it stays null and the module is
// loaded on the first open().
extern "C" const VantrelVideoCodecApi* vantrel_video_codec_api(void) __attribute__((weak));

namespace vantrel {

namespace {

constexpr size_t kErrorSize = 256;

// The codec module beside the executable (an installed game), or else from the build's folder.
const VantrelVideoCodecApi* loadModule(std::string& why) {
    const VantrelVideoCodecApi* api = nullptr;
    auto accept = [&api](void* entry) {
        api = reinterpret_cast<VantrelVideoCodecEntry>(entry)();
        return api && api->version == VANTREL_VIDEO_CODEC_API_VERSION;
    };
    const std::vector<std::string> paths{besideExecutable(VANTREL_VIDEO_CODEC_FILE), VANTREL_VIDEO_CODEC_PATH};
    return loadModuleEntry(paths, VANTREL_VIDEO_CODEC_ENTRY, "a video codec", accept, why) ? api : nullptr;
}

// The codec, loaded once for the process whichever thread asks first.
const VantrelVideoCodecApi* codec(std::string& error) {
    // kept across resets: the library is initialised once a process
    static std::once_flag once;
    static const VantrelVideoCodecApi* api = nullptr;
    // kept across resets: the library is initialised once a process
    static std::string why;
    std::call_once(once, [] {
        api = vantrel_video_codec_api ? vantrel_video_codec_api() : loadModule(why);
    });
    if (!api) error = "no video codec (" + why + ")";
    return api;
}

uint8_t* reservePixels(void* context, size_t bytes) {
    auto* pixels = static_cast<std::vector<uint8_t>*>(context);
    pixels->resize(bytes);
    return pixels->data();
}

VideoDecoder::Result toResult(int code) {
    switch (code) {
        case VANTREL_VIDEO_FRAME: return VideoDecoder::Result::Frame;
        case VANTREL_VIDEO_END: return VideoDecoder::Result::End;
        default: return VideoDecoder::Result::Error;
    }
}

}  // namespace

// One opened video of the codec module, and the bytes it reads from.
struct VideoDecoder::Impl {
    const VantrelVideoCodecApi* api = nullptr;
    void* handle = nullptr;
    std::shared_ptr<const std::string> bytes;
    char error[kErrorSize] = {0};

    ~Impl() {
        if (handle) api->close(handle);
    }
};

VideoDecoder::VideoDecoder() : _impl(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(std::shared_ptr<const std::string> bytes, std::string& error) {
    _impl = std::make_unique<Impl>();
    _info = {};
    if (!bytes || bytes->empty()) {
        error = "empty file";
        return false;
    }
    Impl& d = *_impl;
    d.api = codec(error);
    if (!d.api) return false;
    d.bytes = std::move(bytes);
    VantrelVideoInfo info{};
    d.handle = d.api->open(reinterpret_cast<const uint8_t*>(d.bytes->data()), d.bytes->size(), kMaxSide, &info,
                           d.error, sizeof d.error);
    if (!d.handle) {
        error = d.error;
        return false;
    }
    _info.width = info.width;
    _info.height = info.height;
    _info.frameRate = info.frameRate;
    _info.duration = info.duration;
    _info.packets = info.packets;
    _info.codec = info.codec;
    return true;
}

VideoDecoder::Result VideoDecoder::decodeOnly(std::string& error) {
    Impl& d = *_impl;
    if (!d.handle) {
        error = "not open";
        return Result::Error;
    }
    Result r = toResult(d.api->decodeOnly(d.handle, d.error, sizeof d.error));
    if (r == Result::Error) error = d.error;
    return r;
}

VideoDecoder::Result VideoDecoder::next(VideoFrame& out, glm::ivec2 size, std::string& error) {
    Impl& d = *_impl;
    if (!d.handle) {
        error = "not open";
        return Result::Error;
    }
    VantrelVideoFrame frame{0, 0, 0, &out.rgba, &reservePixels};
    Result r = toResult(d.api->next(d.handle, size.x, size.y, &frame, d.error, sizeof d.error));
    if (r == Result::Error) error = d.error;
    if (r != Result::Frame) return r;
    out.width = frame.width;
    out.height = frame.height;
    out.time = frame.time;
    // The codec's buffer carries a little slack past the last pixel for the converter.
    out.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    return r;
}

bool VideoDecoder::rewind(std::string& error) {
    Impl& d = *_impl;
    if (!d.handle) {
        error = "not open";
        return false;
    }
    if (d.api->rewind(d.handle, d.error, sizeof d.error)) return true;
    error = d.error;
    return false;
}

}  // namespace vantrel
