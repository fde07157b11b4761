#include "engine/audio/AudioVoice.h"

#include <cmath>

namespace vantrel {
namespace {

// Sample `index` of `channel`, wrapped for a loop and silent outside a one-shot clip.
inline float sampleAt(const float* data, int64_t frames, int channels, int64_t index, int channel, bool loop) {
    if (index < 0 || index >= frames) {
        if (!loop) return 0.0f;
        index %= frames;
        if (index < 0) index += frames;
    }
    return data[index * channels + channel];
}

// Catmull-Rom cubic through four neighbouring samples.
inline float cubic(float a, float b, float c, float d, float t) {
    float c1 = 0.5f * (c - a);
    float c2 = a - 2.5f * b + 2.0f * c - 0.5f * d;
    float c3 = 0.5f * (d - a) + 1.5f * (b - c);
    return ((c3 * t + c2) * t + c1) * t + b;
}

inline float interpolate(const float* data, int64_t frames, int channels, double position, int channel, bool loop) {
    int64_t i = static_cast<int64_t>(std::floor(position));
    float t = static_cast<float>(position - static_cast<double>(i));
    if (i >= 1 && i + 2 < frames) {
        const float* p = data + (i - 1) * channels + channel;
        return cubic(p[0], p[channels], p[2 * channels], p[3 * channels], t);
    }
    return cubic(sampleAt(data, frames, channels, i - 1, channel, loop),
                 sampleAt(data, frames, channels, i, channel, loop),
                 sampleAt(data, frames, channels, i + 1, channel, loop),
                 sampleAt(data, frames, channels, i + 2, channel, loop), t);
}

}  // namespace

void AudioVoice::advance(double clipFrames) {
    if (!clip || state == State::Stopped) return;
    auto frames = static_cast<double>(clip->frameCount());
    position += clipFrames;
    if (loop) {
        if (frames > 0 && position >= frames) position = std::fmod(position, frames);
    } else if (position >= frames - endTolerance) {
        position = 0;
        state = State::Stopped;
    }
}

void AudioVoice::render(float* out, int frames, double step, float gain) {
    if (!clip || clip->frameCount() == 0) {
        state = State::Stopped;
        return;
    }
    if (!audible()) return;
    if (state == State::Releasing) gain = 0.0f;
    float startGain = mixedGain < 0 ? gain : mixedGain;
    const float* data = clip->samples().data();
    const int64_t total = clip->frameCount();
    const int channels = clip->channels();
    const auto end = static_cast<double>(total);
    for (int f = 0; f < frames; ++f) {
        if (!loop && position >= end - endTolerance) {
            state = State::Stopped;
            break;
        }
        float g = startGain + (gain - startGain) * static_cast<float>(f + 1) / static_cast<float>(frames);
        float left = interpolate(data, total, channels, position, 0, loop);
        float right = channels > 1 ? interpolate(data, total, channels, position, 1, loop) : left;
        out[2 * f] += left * g;
        out[2 * f + 1] += right * g;
        position += step;
        if (loop && position >= end) position = std::fmod(position, end);
    }
    mixedGain = gain;
    if (state == State::Releasing) state = State::Stopped;
    if (state == State::Stopped) position = 0;
}

}  // namespace vantrel
