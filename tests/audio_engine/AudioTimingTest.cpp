// Headless audio keeps game time: a source plays for exactly its clip's length ÷ pitch.

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/base/Time.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Length and frame time are in seconds, and length / pitch is the playing time expected. For
// example, 0.3 s at pitch 1.25 lasts 0.24 s: 34 frames of 0.007 s reach only 0.238 s, so the
// source must stop in the 35th.
struct TimingCase {
    double length, pitch, frameTime;
};

class AudioTiming : public AudioTest, public ::testing::WithParamInterface<TimingCase> {};

}  // namespace

TEST_P(AudioTiming, ASourceEndsInTheFirstFrameThatReachesLengthOverPitch) {
    auto [length, requestedPitch, frameTime] = GetParam();
    backend().setFrameTime(frameTime);
    AudioSource* source = makeSource(sineClip(440, length));
    source->setPitch(static_cast<float>(requestedPitch));
    // Read back because setPitch takes a float: 1.35 gets rounded by about 2e-8, which would break
    // the 1e-9 comparisons below if the requested double were used.
    double pitch = source->pitch();
    frames(3);
    ASSERT_EQ(AudioEngine::instance().clock(), AudioEngine::Clock::GameTime);

    double start = Time::time();
    source->play();
    double end = start + length / pitch;
    double lastPlaying = start;
    while (source->isPlaying()) {
        lastPlaying = Time::time();
        EXPECT_NEAR(source->time(), (Time::time() - start) * pitch, 1e-9);
        frames(1);
        // Bounds the loop, so a source that keeps playing fails the test instead of hanging it.
        ASSERT_LT(Time::time(), end + 1.0) << "the source never ended";
    }
    // Together these three checks pin the stop to one frame: still playing before the end, stopped
    // at or after it, and the frame before the stop was too early. The 1e-9 slack absorbs rounding
    // when the end falls exactly on a frame.
    EXPECT_LT(lastPlaying, end - 1e-9);
    EXPECT_GE(Time::time(), end - 1e-9);
    EXPECT_LT(Time::time() - frameTime, end - 1e-9) << "ended a frame late";
    EXPECT_EQ(source->time(), 0.0);
}

// The first three cases end on a frame boundary, after 30, 15 and 120 frames; the last two end
// between frames, in the 35th and the 34th.
INSTANTIATE_TEST_SUITE_P(LengthsPitchesAndFrameTimes, AudioTiming,
                         ::testing::Values(TimingCase{0.5, 1.0, 1.0 / 60}, TimingCase{0.5, 2.0, 1.0 / 60},
                                           TimingCase{1.0, 0.5, 1.0 / 60}, TimingCase{0.3, 1.25, 0.007},
                                           TimingCase{1.5, 1.0 + 7.0 / 20, 1.0 / 30}));

TEST_F(AudioTest, PauseHoldsTheSoundAndLoopsWrapAtTheirPitch) {
    AudioSource* paused = makeSource(sineClip(440, 0.5));
    AudioSource* looping = makeSource(sineClip(440, 0.5));
    looping->setLoop(true);
    looping->setPitch(1.5f);
    paused->play();
    looping->play();
    seconds(0.1);
    paused->pause();
    EXPECT_FALSE(paused->isPlaying());
    EXPECT_TRUE(paused->isPaused());
    seconds(1.0);
    EXPECT_NEAR(paused->time(), 0.1, 1e-9);
    // 1.1 s at pitch 1.5 is 1.65 s of a 0.5 s clip: three loops and 0.15 s.
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_NEAR(looping->time(), 0.15, 1e-6);

    paused->unPause();
    // The second spent paused does not count: 0.1 s has been played, so 0.4 s remains. Stopping
    // one frame short shows the source still playing, and the next frame ends it.
    seconds(0.4 - 1.0 / 60);
    EXPECT_TRUE(paused->isPlaying());
    frames(1);
    EXPECT_FALSE(paused->isPlaying());
    EXPECT_TRUE(looping->isPlaying());
}

TEST_F(AudioTest, PitchChangesWhilePlayingAndTheMusicGroupsPitchKeepExactTime) {
    // 0.3 s at pitch 1 plays half of a 0.6 s clip; at pitch 2 the other half takes 0.15 s.
    AudioSource* source = makeSource(sineClip(440, 0.6));
    source->play();
    seconds(0.3);
    source->setPitch(2.0f);
    seconds(0.15 - 1.0 / 60);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());

    // "MusicPitch" speeds up every voice of the Music group, and only those.
    AudioSource* music = makeSource(sineClip(440, 0.6), "Music");
    AudioSource* effect = makeSource(sineClip(440, 0.6), "SFX");
    ASSERT_TRUE(AudioMixer::master().setFloat("MusicPitch", 1.5f));
    music->play();
    effect->play();
    // At pitch 1.5 the 0.6 s music clip lasts exactly 0.4 s, while the effect has 0.2 s left.
    seconds(0.4);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_NEAR(effect->time(), 0.4, 1e-9);
}

TEST_F(AudioTest, DisablingDestroyingOrResettingStopsTheSound) {
    auto clip = sineClip(440, 5.0);
    AudioSource* disabled = makeSource(clip);
    AudioSource* inactive = makeSource(clip);
    AudioSource* destroyed = makeSource(clip);
    AudioSource* replaced = makeSource(clip);
    for (auto* s : {disabled, inactive, destroyed, replaced}) s->play();
    frames(1);
    EXPECT_EQ(AudioEngine::instance().voiceCount(), 4);

    disabled->setEnabled(false);
    inactive->gameObject().setActive(false);
    // This source is not asked isPlaying() afterwards, since its object is gone by then; the voice
    // count of 0 covers it.
    scene().destroy(&destroyed->gameObject());
    replaced->setClip(sineClip(220, 1.0));
    frames(1);
    EXPECT_FALSE(disabled->isPlaying());
    EXPECT_FALSE(inactive->isPlaying());
    EXPECT_FALSE(replaced->isPlaying());
    EXPECT_EQ(AudioEngine::instance().voiceCount(), 0);

    {
        LogCapture log;
        disabled->play();
        EXPECT_FALSE(disabled->isPlaying());
        EXPECT_EQ(log.count("Can not play a disabled audio source", LogType::Warning), 1);
    }

    // Leaves one voice running, so that the reset has something to drop.
    replaced->play();
    EXPECT_EQ(AudioEngine::instance().voiceCount(), 1);
    Engine::reset();
    EXPECT_EQ(AudioEngine::instance().voiceCount(), 0);
    // The new engine instance gets its own frame hook: a transition started now still runs.
    auto& off = AudioMixer::master().addSnapshot("Off", {{"SFXVolume", -80.0f}});
    off.transitionTo(0.5);
    Engine::instance().runFor(0.5);
    EXPECT_FALSE(AudioMixer::master().inTransition());
    EXPECT_EQ(AudioMixer::master().getFloat("SFXVolume"), -80.0f);
}
