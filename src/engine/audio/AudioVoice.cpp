/*
 * Resamples one voice's clip and adds it to an interleaved stereo buffer. render() settles the
 * gains and picks a reader for memory or streamed samples; renderFrames() then steps through the
 * clip with cubic interpolation. advance() moves the position by the same end rules without
 * producing sound. Both rewind a voice that stops to position 0.
 */
#include "engine/audio/AudioVoice.h"

#include <cmath>

namespace vantrel {
namespace {

// Catmull-Rom cubic through four neighbouring samples.
inline float cubic(float a, float b, float c, float d, float t) {
    // The curve passes through the inner samples: t = 0 gives b and t = 1 gives c, while a and d
    // only shape the slopes.
    float c1 = 0.5f * (c - a);
    float c2 = a - 2.5f * b + 2.0f * c - 0.5f * d;
    float c3 = 0.5f * (d - a) + 1.5f * (b - c);
    return ((c3 * t + c2) * t + c1) * t + b;
}

// Samples of a clip held in memory.
struct MemoryFrames {
    const float* data;
    int channels;
    float operator()(int64_t index, int channel) const { return data[index * channels + channel]; }
};

// Samples of a streamed clip, through the voice's cursor.
struct StreamFrames {
    AudioStreamCursor* cursor;
    float operator()(int64_t index, int channel) const { return cursor->at(index, channel); }
};

// Sample `index` of `channel`, wrapped for a loop and silent outside a one-shot clip.
template <class Frames>
inline float sampleAt(const Frames& read, int64_t frames, int64_t index, int channel, bool loop) {
    if (index < 0 || index >= frames) {
        if (!loop) return 0.0f;
        index %= frames;
        // The remainder keeps the sign in C++: in a loop of 100 frames, index -1 stays -1 and
        // becomes 99 here.
        if (index < 0) index += frames;
    }
    return read(index, channel);
}

template <class Frames>
inline float interpolate(const Frames& read, int64_t frames, double position, int channel, bool loop) {
    int64_t i = static_cast<int64_t>(std::floor(position));
    float t = static_cast<float>(position - static_cast<double>(i));
    // Position 10.25 reads frames 9 to 12 with t = 0.25. Inside the clip no neighbour needs
    // wrapping, so the checks in sampleAt() are left for the ends.
    if (i >= 1 && i + 2 < frames)
        return cubic(read(i - 1, channel), read(i, channel), read(i + 1, channel), read(i + 2, channel), t);
    return cubic(sampleAt(read, frames, i - 1, channel, loop), sampleAt(read, frames, i, channel, loop),
                 sampleAt(read, frames, i + 1, channel, loop), sampleAt(read, frames, i + 2, channel, loop), t);
}

template <class Frames>
void renderFrames(AudioVoice& v, const Frames& read, float* out, int frames, double step, float startGain,
                  float gain) {
    const int64_t total = v.clip->frameCount();
    const int channels = v.clip->channels();
    const auto end = static_cast<double>(total);
    for (int f = 0; f < frames; ++f) {
        if (!v.loop && v.position >= end - AudioVoice::endTolerance) {
            v.state = AudioVoice::State::Stopped;
            break;
        }
        // Using f + 1 makes the last frame land on the target: from 0 to 1 over four frames gives
        // 0.25, 0.5, 0.75, 1.
        float g = startGain + (gain - startGain) * static_cast<float>(f + 1) / static_cast<float>(frames);
        float left = interpolate(read, total, v.position, 0, v.loop);
        float right = channels > 1 ? interpolate(read, total, v.position, 1, v.loop) : left;
        // Added, not assigned, so that voices can share the buffer. A mono clip goes equally to
        // both sides.
        out[2 * f] += left * g;
        out[2 * f + 1] += right * g;
        v.position += step;
        // Keeps the fraction past the end, so the loop stays in time; fmod also copes with a step
        // longer than the clip.
        if (v.loop && v.position >= end) v.position = std::fmod(v.position, end);
    }
}

}  // namespace

void AudioVoice::advance(double clipFrames) {
    if (!clip || state == State::Stopped) return;
    auto frames = static_cast<double>(clip->frameCount());
    position += clipFrames;
    if (loop) {
        // An empty clip is left out because fmod by zero gives NaN.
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
    // A released voice fades to zero over this one block and is stopped below, which avoids the
    // click of a sudden cut.
    if (state == State::Releasing) gain = 0.0f;
    // A negative mixedGain means that nothing was mixed yet, so the first block starts at its full
    // gain instead of ramping.
    float startGain = mixedGain < 0 ? gain : mixedGain;
    if (clip->stream()) {
        // Made on the first render and kept, so later blocks go on from the decoded window.
        if (!stream) stream = std::make_shared<AudioStreamCursor>(clip->stream());
        renderFrames(*this, StreamFrames{stream.get()}, out, frames, step, startGain, gain);
    } else {
        renderFrames(*this, MemoryFrames{clip->samples().data(), clip->channels()}, out, frames, step, startGain, gain);
    }
    // The next block ramps from here, which smooths a change of volume between blocks.
    mixedGain = gain;
    if (state == State::Releasing) state = State::Stopped;
    if (state == State::Stopped) position = 0;
}

}  // namespace vantrel
