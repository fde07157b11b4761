#pragma once
// A decoded sound: interleaved float samples (one or two channels) at a sample rate. Clips
// are immutable once made, so sources, voices and the audio thread share them freely.
//
// Clips load from the assets ("audio/<name>.wav" or ".ogg") and are cached by resource path;
// a path that names nothing gives null, and a file that does not decode gives null with one
// error line (failures are not cached, so the next request tries again).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

    const std::string& name() const { return _name; }
    // Interleaved samples, channels() per frame.
    const std::vector<float>& samples() const { return _samples; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    int64_t frameCount() const { return static_cast<int64_t>(_samples.size()) / _channels; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frameCount()) / _sampleRate; }

    // The clip "audio/<name>" of the assets.
    static std::shared_ptr<AudioClip> load(const std::string& name);
    // The clip at a resource path such as "audio/coin8": the path with ".wav", then ".ogg",
    // then the path as written.
    static std::shared_ptr<AudioClip> loadPath(const std::string& resourcePath);
    // A clip from the bytes of a WAV or OGG Vorbis file, converted to the mixer's sample rate.
    static std::shared_ptr<AudioClip> decode(std::string_view bytes, std::string name);
    static std::shared_ptr<AudioClip> fromFile(const std::string& filePath);
    // Whether this build decodes OGG Vorbis.
    static bool canDecodeOgg();
    static void clearCache();

private:
    std::string _name;
    std::vector<float> _samples;
    int _channels;
    int _sampleRate;
};

}  // namespace vantrel
