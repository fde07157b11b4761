// The master mixer's exposed parameters in decibels and its snapshot transitions, which run
// on game time through the engine's frame loop.

#include <gtest/gtest.h>

#include "AudioTestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Sets mixer parameters by name and checks the values read back, the group gains they produce and
// how snapshots move them over time. Parameters hold decibels or pitch, while groupGain gives the
// linear product of a group and the master; gainOf makes the same conversion for one parameter,
// whose name must exist because the optional is dereferenced. Transitions advance only as frames
// run, so tests step the engine with seconds() before they look.
float gainOf(const char* parameter) { return AudioMixer::decibelsToGain(*AudioMixer::master().getFloat(parameter)); }

}  // namespace

TEST_F(AudioTest, ExposedParametersReadBackClampedAndSetGroupGains) {
    AudioMixer& mixer = AudioMixer::master();
    struct Case {
        const char* name;
        float value, readBack;
    };
    // Volumes are held to -80 to 20 dB and pitch to at least 0.01, so -200 reads back as -80 and a
    // pitch of 0 as 0.01.
    const Case cases[] = {
        {"SFXVolume", -6.0f, -6.0f}, {"SFXVolume", -200.0f, -80.0f}, {"MusicVolume", 50.0f, 20.0f},
        {"MusicVolume", 1.0f, 1.0f}, {"MusicPitch", 0.0f, 0.01f},     {"MusicPitch", 1.2f, 1.2f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mixer.setFloat(c.name, c.value)) << c.name;
        EXPECT_FLOAT_EQ(*mixer.getFloat(c.name), c.readBack) << c.name << " " << c.value;
    }
    EXPECT_FALSE(mixer.setFloat("Volume", 0.0f));
    EXPECT_FALSE(mixer.getFloat("Volume").has_value());

    // The cases above leave MusicVolume at 1 dB, which would spoil the Music gain expected below.
    mixer.reset();
    mixer.setFloat("MasterVolume", -6.0206f);
    mixer.setFloat("SFXVolume", -6.0206f);
    EXPECT_NEAR(mixer.groupGain(*mixer.findGroup("SFX")), 0.25f, 1e-4);
    EXPECT_NEAR(mixer.groupGain(*mixer.findGroup("Music")), 0.5f, 1e-4);
    mixer.setFloat("SFXVolume", -80.0f);
    // The bottom of the range is true silence: -80 dB taken literally would be a gain of 0.0001.
    EXPECT_EQ(mixer.groupGain(*mixer.findGroup("SFX")), 0.0f);
    EXPECT_EQ(mixer.findGroup("Voice"), nullptr);
}

TEST_F(AudioTest, SnapshotTransitionsMoveEvenlyInAmplitudeOnGameTime) {
    AudioMixer& mixer = AudioMixer::master();
    AudioMixerSnapshot& off = mixer.addSnapshot("TransitionMusicOff", {{"MusicVolume", -80.0f}});
    AudioMixerSnapshot& on = mixer.addSnapshot("TransitionMusicOn", {{"MusicVolume", 0.0f}});
    EXPECT_EQ(mixer.findSnapshot("TransitionMusicOff"), &off);
    EXPECT_EQ(mixer.findSnapshot("Other"), nullptr);

    off.transitionTo(2.0);
    seconds(1.0);
    // Half of the way from gain 1 to 0 is 0.5, about -6 dB. Moving evenly in decibels would give
    // -40 dB here, a gain of only 0.01.
    EXPECT_NEAR(gainOf("MusicVolume"), 0.5f, 0.01f);
    seconds(1.0);
    EXPECT_FALSE(mixer.inTransition());
    // The end value is compared exactly: a finished transition lands on the snapshot's own number,
    // with no rounding left from the conversion to gain.
    EXPECT_EQ(*mixer.getFloat("MusicVolume"), -80.0f);

    // A new transition starts from where the mixer is: half-way down, then up over 1 s.
    mixer.setFloat("MusicVolume", 0.0f);
    off.transitionTo(2.0);
    seconds(1.0);
    // The gain is 0.5 at this point, so half of the new 1 s transition brings it to 0.5 + 0.5 ×
    // 0.5 = 0.75.
    mixer.transitionTo(on, 1.0);
    seconds(0.5);
    EXPECT_NEAR(gainOf("MusicVolume"), 0.75f, 0.01f);
    seconds(0.5);
    EXPECT_EQ(*mixer.getFloat("MusicVolume"), 0.0f);

    // A zero-length transition applies at once.
    off.transitionTo(0.0);
    // No frame has run since the call, so the value must be set inside transitionTo itself.
    EXPECT_EQ(*mixer.getFloat("MusicVolume"), -80.0f);
    EXPECT_FALSE(mixer.inTransition());
}

TEST_F(AudioTest, SettingAParameterTakesItOutOfARunningTransition) {
    AudioMixer& mixer = AudioMixer::master();
    AudioMixerSnapshot& slow = mixer.addSnapshot("Slow", {{"MusicVolume", -80.0f}, {"MusicPitch", 0.5f}});
    slow.transitionTo(2.0);
    seconds(1.0);
    EXPECT_NEAR(*mixer.getFloat("MusicPitch"), 0.75f, 0.01f);
    // Only this parameter leaves the transition. Otherwise the second half would carry it on to
    // -80 dB, while the pitch still has to reach 0.5.
    mixer.setFloat("MusicVolume", -10.0f);
    seconds(1.0);
    EXPECT_EQ(*mixer.getFloat("MusicVolume"), -10.0f);
    EXPECT_FLOAT_EQ(*mixer.getFloat("MusicPitch"), 0.5f);
}

TEST_F(AudioTest, AddedParametersDriveTheirGroupAndSnapshotsIgnoreUnknownNames) {
    AudioMixer& mixer = AudioMixer::master();
    ASSERT_TRUE(mixer.addParameter("MusicFade", *mixer.findGroup("Music"), AudioParameterKind::VolumeDecibels, 0.0f));
    // A name already in use is refused even for another group and kind, and the first parameter
    // stays in force.
    EXPECT_FALSE(mixer.addParameter("MusicFade", mixer.masterGroup(), AudioParameterKind::Pitch, 1.0f));
    mixer.setFloat("MusicVolume", -6.0206f);
    mixer.setFloat("MusicFade", -6.0206f);
    // Two volume parameters on one group multiply, 0.5 × 0.5, and neither replaces the other.
    EXPECT_NEAR(mixer.groupGain(*mixer.findGroup("Music")), 0.25f, 1e-4);

    LogCapture log;
    AudioMixerSnapshot& s = mixer.addSnapshot("Fade", {{"MusicFade", -80.0f}, {"Reverb", 3.0f}});
    EXPECT_EQ(log.count("names no parameter Reverb", LogType::Warning), 1);
    EXPECT_EQ(s.values().size(), 1u);

    // A reset forgets added parameters and snapshots and puts the built-in ones back to their
    // defaults, so the snapshot reference above is not used after it.
    mixer.reset();
    EXPECT_FALSE(mixer.getFloat("MusicFade").has_value());
    EXPECT_EQ(mixer.findSnapshot("Fade"), nullptr);
    EXPECT_EQ(*mixer.getFloat("MusicVolume"), 0.0f);
}
