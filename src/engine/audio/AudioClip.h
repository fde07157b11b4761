#pragma once
// A sound: interleaved float samples (one or two channels) at a sample rate, or for a long
// OGG Vorbis file (music) the compressed stream, decoded while it plays (AudioStream.h; its
// samples() are empty and voices read it through a cursor). Clips are immutable once made, so
// sources, voices and the audio thread share them freely.
//
// Clips load from the assets ("audio/<name>.wav" or ".ogg") and are cached by resource path;
// a path that names nothing gives null, and a file that does not decode gives null with one
// error line (failures are not cached, so the next request tries again).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioStream.h"

namespace vantrel {

class AudioClip {
public:
    // An OGG file longer than this is streamed rather than decoded whole.
    static constexpr double kStreamAfterSeconds = 10.0;

    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);
    AudioClip(std::string name, std::shared_ptr<const AudioStreamSource> stream);

    const std::string& name() const { return _name; }
    // Interleaved samples, channels() per frame; empty for a streamed clip.
    const std::vector<float>& samples() const { return _samples; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    int64_t frameCount() const { return _stream ? _stream->frameCount() : static_cast<int64_t>(_samples.size()) / _channels; }
    // The compressed stream of a streamed clip, else null.
    const std::shared_ptr<const AudioStreamSource>& stream() const { return _stream; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frameCount()) / _sampleRate; }

    // The clip "audio/<name>" of the assets.
    static std::shared_ptr<AudioClip> load(const std::string& name);
    // The clip at a resource path such as "audio/coin8": the path with ".wav", then ".ogg",
    // then the path as written.
    static std::shared_ptr<AudioClip> loadPath(const std::string& resourcePath);
    // A clip from the bytes of a WAV or OGG Vorbis file, converted to the mixer's sample rate
    // (a streamed one keeps the file's rate).
    static std::shared_ptr<AudioClip> decode(std::string_view bytes, std::string name);
    // The streamed clip of an OGG file longer than kStreamAfterSeconds, else null (decode it).
    static std::shared_ptr<AudioClip> streamed(std::string_view bytes, std::string name);
    static std::shared_ptr<AudioClip> fromFile(const std::string& filePath);
    // Whether this build decodes OGG Vorbis.
    static bool canDecodeOgg();
    static void clearCache();

private:
    std::string _name;
    std::vector<float> _samples;
    std::shared_ptr<const AudioStreamSource> _stream;
    int _channels;
    int _sampleRate;
};

}  // namespace vantrel
