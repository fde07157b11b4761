// Cost of mixing: 32 voices into one device block (1024 stereo frames, 23 ms of sound), at
// pitch 1 (straight reads) and at assorted pitches (resampling), mono and stereo clips.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"

using namespace vantrel;

namespace {

// Interleaved test clip of two seconds. Channel c carries (c + 1) times hz, so a stereo clip at
// 220 Hz has 220 on the left and 440 on the right. With a whole-number hz, two seconds hold whole
// cycles, and the end meets the start without a jump.
std::shared_ptr<AudioClip> tone(double hz, int channels) {
    const int frames = AudioEngine::sampleRate * 2;
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] =
                0.1f * static_cast<float>(std::sin(2 * M_PI * hz * (c + 1) * i / AudioEngine::sampleRate));
    return std::make_shared<AudioClip>("tone", std::move(samples), channels, AudioEngine::sampleRate);
}

// The reference to the engine is taken after the first reset and is not used after the last one;
// the voices are stopped in between, while their engine still exists.
void mixVoices(benchmark::State& state, bool varyPitch) {
    AudioEngine::reset();
    AudioEngine& engine = AudioEngine::instance();
    engine.setClock(AudioEngine::Clock::Samples);
    std::vector<std::shared_ptr<AudioVoice>> voices;
    for (int v = 0; v < 32; ++v) {
        // Varied pitches run evenly from 0.5 (v = 0) to 2.0 (v = 31). None lands on exactly 1,
        // which would need v = 10.33, so no voice falls back to straight reads.
        float pitch = varyPitch ? 0.5f + 1.5f * static_cast<float>(v) / 31.0f : 1.0f;
        // Every fourth voice is stereo: 8 stereo and 24 mono, at 220 to 840 Hz, alternating
        // between groups 1 and 2.
        voices.push_back(engine.start(tone(220 + 20 * v, v % 4 == 0 ? 2 : 1), 0.5f, pitch, true, 1 + v % 2));
    }
    std::vector<float> block(AudioEngine::deviceBufferFrames * AudioEngine::channels);
    for (auto _ : state) {
        engine.mix(block.data(), AudioEngine::deviceBufferFrames);
        benchmark::DoNotOptimize(block.data());
    }
    double blockSeconds = static_cast<double>(AudioEngine::deviceBufferFrames) / AudioEngine::sampleRate;
    // The rate divides iterations by measured time. Set the time per iteration against block_ms
    // for the share of real time spent mixing: 230 us against 23 ms is 1%.
    state.counters["blocks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["block_ms"] = blockSeconds * 1000;
    for (auto& v : voices) engine.stop(*v);
    AudioEngine::reset();
}

}  // namespace

static void BM_Mix32VoicesAtPitch1(benchmark::State& state) { mixVoices(state, false); }
BENCHMARK(BM_Mix32VoicesAtPitch1)->Unit(benchmark::kMicrosecond);

static void BM_Mix32VoicesResampled(benchmark::State& state) { mixVoices(state, true); }
BENCHMARK(BM_Mix32VoicesResampled)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
