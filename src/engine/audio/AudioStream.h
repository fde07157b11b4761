#pragma once
// Long OGG Vorbis clips (music) stay compressed in memory and are decoded while they play:
// a track of half a minute is ~0.5 MiB of OGG against ~10 MiB of float samples.
//
// AudioStreamSource holds the file's bytes and what is known without decoding it (channels,
// rate, length, and a few frames at each end, so that a loop's seam and the interpolation
// around it never make a voice seek). Each voice that plays it reads through its own
// AudioStreamCursor: a window of decoded frames that moves forward with the play position and
// seeks when the position jumps (setTime, the loop's wrap).
//
// A stream keeps its native sample rate (the mixer steps through any clip at its own rate)
// and has one or two channels; other files are decoded whole.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class AudioStreamSource {
public:
    // Frames kept from each end of the stream.
    static constexpr int kEdgeFrames = 8;

    // The stream of an OGG Vorbis file of one or two channels with at least 2 * kEdgeFrames
    // frames; null otherwise (the caller decodes such a file whole, which reports why).
    static std::shared_ptr<const AudioStreamSource> open(std::string_view bytes);

    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    int64_t frameCount() const { return _frames; }
    const std::string& bytes() const { return _bytes; }
    // Sample `channel` of frame `index` when that frame is among the kept ends, else null.
    const float* edge(int64_t index) const;

private:
    AudioStreamSource() = default;

    std::string _bytes;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _frames = 0;
    std::vector<float> _head, _tail;  // interleaved, kEdgeFrames each
};

class AudioStreamCursor {
public:
    explicit AudioStreamCursor(std::shared_ptr<const AudioStreamSource> source);
    ~AudioStreamCursor();
    AudioStreamCursor(const AudioStreamCursor&) = delete;
    AudioStreamCursor& operator=(const AudioStreamCursor&) = delete;

    // Sample `channel` of frame `index` (0 <= index < frameCount()). A stream that stops
    // decoding (damaged past its headers) reads as silence from there on.
    float at(int64_t index, int channel) {
        if (const float* e = _source->edge(index)) return e[channel];
        if (index < _start || index >= _end) fill(index);
        if (index < _start || index >= _end) return 0.0f;
        return _window[static_cast<size_t>(index - _start) * _channels + channel];
    }

    // Frames decoded in one window.
    static constexpr int kWindowFrames = 4096;

private:
    struct Decoder;
    void fill(int64_t index);

    std::shared_ptr<const AudioStreamSource> _source;
    std::unique_ptr<Decoder> _decoder;
    std::vector<float> _window;
    int _channels;
    int64_t _start = 0, _end = 0;  // frames held in the window
};

}  // namespace vantrel
