#pragma once
// Decodes a video held in memory into RGBA frames: the container and codec work of the video
// player, with FFmpeg's libavformat, libavcodec and libswscale behind this header (their
// headers stay in VideoDecoder.cpp). One decoder is used by one thread at a time.
//
//   VideoDecoder decoder;
//   if (!decoder.open(bytes, error)) ...           // refuses what cannot be played whole
//   VideoFrame frame;
//   while (decoder.next(frame, {540, 300}, error) == VideoDecoder::Result::Frame) ...
//   decoder.rewind(error);                          // for the next loop
//
// open() reads every packet of the file once before any frame is decoded, so a damaged or
// truncated file is refused up front rather than half way through playing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

struct VideoFrame {
    int width = 0;
    int height = 0;
    double time = 0;             // seconds from the video's first frame
    std::vector<uint8_t> rgba;   // width x height x 4, top row first, opaque
};

struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0;  // frames a second (30 when the file does not say)
    double duration = 0;   // seconds, from the packets read by open()
    long packets = 0;      // packets of the video stream
    std::string codec;     // "vp8", "vp9", ...
};

class VideoDecoder {
public:
    // Frames over this size on either side are refused.
    static constexpr int kMaxSide = 4096;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with `error` set for: no container the libraries know, no video stream, no
    // decoder, frames over kMaxSide, a read error or a file that ends well before its stated
    // duration, no packets at all.
    bool open(std::shared_ptr<const std::string> bytes, std::string& error);
    const VideoInfo& info() const { return _info; }

    enum class Result { Frame, End, Error };
    // The next frame, converted to RGBA at `size` ({0, 0}: the video's own size; each side at
    // most kMaxSide). End after the last frame; Error (with `error`) for a frame that does not
    // decode or has a size over kMaxSide.
    Result next(VideoFrame& out, glm::ivec2 size, std::string& error);
    // The next frame decoded but not converted.
    Result decodeOnly(std::string& error);
    // Back to the first frame.
    bool rewind(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    VideoInfo _info;
};

}  // namespace vantrel
