#pragma once
// Writes RGBA frames into a WebM file with VP8 or VP9 (libvpx through libavcodec). FFmpeg's headers stay in WebmWriter.cpp.
//
//   WebmWriter out;
//   if (!out.open("promo.webm", {540, 300}, 30, "vp8", error)) ...
//   out.write(rgba, error);   // width x height x 4 bytes, top row first, once per frame
//   out.finish(error);        // the file appears only now, whole

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class WebmWriter {
public:
    WebmWriter();
    ~WebmWriter();

    // `codec` "vp8" or "vp9".
    bool open(const std::string& path, glm::ivec2 size, int fps, const std::string& codec, std::string& error);
    bool write(const std::vector<uint8_t>& rgba, std::string& error);
    bool finish(std::string& error);
    // The encoder in use ("libvpx", "libvpx-vp9").
    std::string codec() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
