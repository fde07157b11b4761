// The mixer's output, rendered offline with the sample clock: pitch by resampling, volumes
// through the mixer groups, other sample rates and stereo clips.

#include <gtest/gtest.h>

#include "AudioTestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Renders clips through AudioEngine::mix with no device open and measures the resulting samples
// for length, frequency, peak and step size. The fixture selects the sample clock after the base
// fixture has reset the engine, so voices advance by frames mixed and not by game time. Most tests
// build a source from a sine of peak 0.8, play it and call renderOffline, which mixes until no
// voice is left or its limit is reached; the ramp test calls mix itself to see single blocks.
class OfflineAudio : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioEngine::instance().setClock(AudioEngine::Clock::Samples);
    }
};

struct PitchCase {
    float pitch;
    int clipRate;
};
class PitchResampling : public OfflineAudio, public ::testing::WithParamInterface<PitchCase> {};

}  // namespace

TEST_P(PitchResampling, OutputLastsLengthOverPitchAtPitchTimesTheFrequency) {
    auto [pitch, clipRate] = GetParam();
    const double hz = 441, length = 1.0;
    AudioSource* source = makeSource(sineClip(hz, length, clipRate));
    source->setPitch(pitch);
    source->play();
    std::vector<float> out = renderOffline(5.0);
    EXPECT_FALSE(source->isPlaying());

    // Length depends on pitch and output rate, not on the clip's own rate: pitch 2 halves the
    // frames, pitch 0.5 doubles them. The few frames of tolerance cover the sine's near-zero ends,
    // which soundingFrames does not count.
    double expectedFrames = length / pitch * AudioEngine::sampleRate;
    EXPECT_NEAR(static_cast<double>(soundingFrames(out)), expectedFrames, 3.0);
    // Whole seconds of the middle of the sound: two crossings per period.
    size_t from = 100, to = static_cast<size_t>(expectedFrames) - 100;
    // The 100 frames left off at each end keep the start and end of the sound out of the frequency
    // count.
    double seconds = static_cast<double>(to - from) / AudioEngine::sampleRate;
    double measured = zeroCrossings(out, 2, 0, from, to) / 2.0 / seconds;
    EXPECT_NEAR(measured, hz * pitch, hz * pitch * 0.01);
    // A smooth resampled sine: no sample jumps further than the sine's own steepest step.
    double steepest = 0.8 * 2 * M_PI * hz * pitch / AudioEngine::sampleRate;
    // A sine of peak 0.8 changes by at most 0.8 · 2π · frequency / rate per frame. Picking the
    // nearest clip sample instead of interpolating would repeat some values and then jump past
    // this bound.
    for (size_t f = from + 1; f < to; ++f) ASSERT_LT(std::abs(out[f * 2] - out[(f - 1) * 2]), steepest * 1.05) << f;
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchResampling,
                         ::testing::Values(PitchCase{1.0f, 44100}, PitchCase{2.0f, 44100}, PitchCase{0.5f, 44100},
                                           PitchCase{1.37f, 44100}, PitchCase{1.0f, 22050}, PitchCase{1.5f, 48000}));

TEST_F(OfflineAudio, VolumesMultiplyThroughSourceGroupAndMaster) {
    struct Case {
        float volume;
        const char* group;
        float groupDb, masterDb;
        float expectedPeak;
    };
    // Each peak is 0.8 × volume × group gain × master gain, where -6.0206 dB is a gain of 0.5. The
    // Music row with both at -6.0206 gives 0.8 × 0.5 × 0.5 = 0.2; the last row would reach 1.6
    // without the clamp.
    const Case cases[] = {
        {1.0f, "SFX", 0.0f, 0.0f, 0.8f},
        {0.5f, "SFX", 0.0f, 0.0f, 0.4f},
        {1.0f, "SFX", -6.0206f, 0.0f, 0.4f},
        {1.0f, "Music", -6.0206f, -6.0206f, 0.2f},
        {1.0f, "SFX", -80.0f, 0.0f, 0.0f},
        {1.0f, "Music", 6.0206f, 0.0f, 1.0f},  // louder than full scale: clamped at the output
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.groupDb));
        AudioMixer::master().setFloat(std::string(c.group) + "Volume", c.groupDb);
        AudioMixer::master().setFloat("MasterVolume", c.masterDb);
        AudioSource* source = makeSource(sineClip(441, 0.2), c.group);
        source->setVolume(c.volume);
        source->play();
        // The 0.2 s clip ends well inside the 1 s limit, so no voice is left to add to the next
        // case's peak.
        EXPECT_NEAR(peak(renderOffline(1.0)), c.expectedPeak, 0.002);
        AudioMixer::master().reset();
    }
}

TEST_F(OfflineAudio, StereoClipsKeepTheirChannelsAndMonoGoesToBoth) {
    AudioSource* stereo = makeSource(sineClip(441, 0.5, AudioEngine::sampleRate, 2));
    stereo->play();
    std::vector<float> out = renderOffline(1.0);
    size_t n = soundingFrames(out);
    double seconds = static_cast<double>(n - 200) / AudioEngine::sampleRate;
    EXPECT_NEAR(zeroCrossings(out, 2, 0, 100, n - 100) / 2.0 / seconds, 441, 5);
    // sineClip gives channel c the frequency hz × (c + 1), so the right side holds 882 Hz. Swapped
    // or summed channels would change these counts.
    EXPECT_NEAR(zeroCrossings(out, 2, 1, 100, n - 100) / 2.0 / seconds, 882, 9);

    AudioSource* mono = makeSource(sineClip(441, 0.5));
    mono->play();
    out = renderOffline(1.0);
    for (size_t f = 0; f < out.size() / 2; ++f) ASSERT_EQ(out[2 * f], out[2 * f + 1]);
}

TEST_F(OfflineAudio, AVolumeChangeRampsOverOneBlockInsteadOfJumping) {
    AudioSource* source = makeSource(sineClip(441, 1.0));
    source->play();
    std::vector<float> block(AudioEngine::deviceBufferFrames * 2);
    // This block plays at full volume, so the change below has a level to ramp down from.
    AudioEngine::instance().mix(block.data(), AudioEngine::deviceBufferFrames);
    source->setVolume(0.0f);
    AudioEngine::instance().mix(block.data(), AudioEngine::deviceBufferFrames);
    // The first part of the block still sounds, the end has reached silence.
    EXPECT_GT(peak({block.begin(), block.begin() + 200}), 0.5f);
    // Samples are interleaved, so the last 20 are ten stereo frames. The ramp is only just ending
    // there, hence a small bound and not zero.
    EXPECT_LT(peak({block.end() - 20, block.end()}), 0.02f);
}
