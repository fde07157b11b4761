#pragma once
// Fixtures for the audio engine tests: a fresh headless engine and audio engine, clips made
// from sines, and measurements of rendered sound.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "support/TestSupport.h"

namespace vantrel::test {

class AudioTest : public EngineTest {
protected:
    AudioSource* makeSource(std::shared_ptr<AudioClip> clip, const char* group = nullptr) {
        auto* source = scene().createObject("Source")->addComponent<AudioSource>();
        source->setClip(std::move(clip));
        if (group) source->setOutputAudioMixerGroup(AudioMixer::master().findGroup(group));
        return source;
    }
};

inline std::shared_ptr<AudioClip> sineClip(double hz, double seconds, int rate = AudioEngine::sampleRate,
                                           int channels = 1, float amplitude = 0.8f) {
    auto frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] =
                amplitude * static_cast<float>(std::sin(2 * M_PI * hz * (c + 1) * static_cast<double>(i) / rate));
    return std::make_shared<AudioClip>("sine", std::move(samples), channels, rate);
}

// Interleaved stereo output of the audio engine, mixed in device-sized blocks until every
// voice has ended or `maxSeconds` have been rendered.
inline std::vector<float> renderOffline(double maxSeconds) {
    std::vector<float> out;
    std::vector<float> block(AudioEngine::deviceBufferFrames * AudioEngine::channels);
    auto limit = static_cast<size_t>(maxSeconds * AudioEngine::sampleRate) * AudioEngine::channels;
    while (AudioEngine::instance().voiceCount() > 0 && out.size() < limit) {
        AudioEngine::instance().mix(block.data(), AudioEngine::deviceBufferFrames);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// Frames of one channel from the first to the last sample above a small threshold.
inline size_t soundingFrames(const std::vector<float>& stereo, int channel = 0) {
    size_t first = SIZE_MAX, last = 0;
    for (size_t f = 0; f * 2 < stereo.size(); ++f)
        if (std::abs(stereo[f * 2 + channel]) > 1e-3f) {
            first = std::min(first, f);
            last = f;
        }
    return first == SIZE_MAX ? 0 : last - first + 1;
}

inline int zeroCrossings(const std::vector<float>& interleaved, int channels, int channel, size_t from, size_t to) {
    int n = 0;
    for (size_t f = from + 1; f < to; ++f)
        if ((interleaved[(f - 1) * channels + channel] < 0) != (interleaved[f * channels + channel] < 0)) ++n;
    return n;
}

inline float peak(const std::vector<float>& samples) {
    float p = 0;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
}

}  // namespace vantrel::test
