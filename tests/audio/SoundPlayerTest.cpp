// The sound player: its pool, force-play, mute kept across a restart, callbacks at the end of
// a sound, and the sound step of sequences.

#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "audio/AudioHelpers.h"
#include "audio/NotImplementedError.h"
#include "engine/anim/Tweens.h"
#include "engine/base/Time.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Drives the sound player through its static calls and looks at its pool of audio sources to see
// what really plays. Pool cases start overlapping sounds within one frame and compare the pool's
// size and the number of playing sources with the expected ones; the other tests step time to see
// callbacks, muting and sequence steps take effect. A player must exist before the static calls,
// which raise without one. Mute reaches the mixer's SFXVolume and the stored soundMute preference,
// so it outlives the player object.
int playingSources(const SoundPlayer& player) {
    int n = 0;
    for (auto& s : player.audioSources()) n += s && s->isPlaying();
    return n;
}

// One run of overlapping sounds against a pool that starts with three sources. When lastForced is
// set, the final sound alone is force-played; poolAfter and playingAfter are counted straight
// after the last call.
struct PoolCase {
    const char* name;
    bool expandable;
    int overlapping;
    bool lastForced;
    int poolAfter;
    int playingAfter;
};

void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }

class SoundPool : public AudioPlayersTest, public ::testing::WithParamInterface<PoolCase> {};

}  // namespace

TEST_P(SoundPool, GrowsByItselfUpToItsLimitAndForcePlayGoesPastIt) {
    const PoolCase& c = GetParam();
    SoundPlayer* player = scene().createObject("SoundPlayer")->addComponentWith<SoundPlayer>(
        [&](SoundPlayer& p) { p._expandable = c.expandable; });
    ASSERT_EQ(player->audioSources().size(), 3u);
    // No frame runs inside the loop, so no sound ends and each one needs a source of its own. In
    // eleventhForcedPlays, i from 0 to 9 fills the pool to ten and i = 10 is forced, making
    // eleven.
    for (int i = 0; i < c.overlapping; ++i) {
        bool force = c.lastForced && i == c.overlapping - 1;
        SoundPlayer::PlaySound("explode", 1.0f, 1.0f, force);
    }
    EXPECT_EQ(static_cast<int>(player->audioSources().size()), c.poolAfter);
    EXPECT_EQ(playingSources(*player), c.playingAfter);
    // Sources added by growth must look like the first three: named by their index and routed to
    // the SFX group. One outside the group would escape the mute, which works on that bus.
    for (size_t i = 0; i < player->audioSources().size(); ++i) {
        auto& source = player->audioSources()[i];
        EXPECT_EQ(source->gameObject().name(), "AudioSource " + std::to_string(i));
        EXPECT_EQ(source->outputAudioMixerGroup(), AudioMixer::master().findGroup("SFX"));
    }
    // Once the sounds have ended the pool keeps its size and reuses its sources.
    seconds(AudioClip::load("explode")->length() + 0.1);
    EXPECT_EQ(playingSources(*player), 0);
    SoundPlayer::PlaySound("explode");
    EXPECT_EQ(static_cast<int>(player->audioSources().size()), c.poolAfter);
}

// An expandable pool stops by itself at ten and a fixed one at three; past that a sound is
// dropped, or adds one source if forced. A dropped sound leaves both counts where they were.
INSTANTIATE_TEST_SUITE_P(Cases, SoundPool,
                         ::testing::Values(PoolCase{"fourthGrowsThePool", true, 4, false, 4, 4},
                                           PoolCase{"eleventhIsDropped", true, 11, false, 10, 10},
                                           PoolCase{"eleventhForcedPlays", true, 11, true, 11, 11},
                                           PoolCase{"fixedPoolDropsTheFourth", false, 4, false, 3, 3},
                                           PoolCase{"fixedPoolForcedGrows", false, 4, true, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioPlayersTest, MuteSilencesTheBusKeepsItsLevelAndSurvivesARestart) {
    SoundPlayer* player = makeSoundPlayer();
    // A level other than the default, so that unmuting to a fixed value would be noticed.
    AudioMixer::master().setFloat("SFXVolume", -6.0f);
    SoundPlayer::PlaySound("explode");
    SoundPlayer::Mute(true);
    EXPECT_TRUE(SoundPlayer::Mute());
    EXPECT_EQ(PlayerPrefs::getInt("soundMute"), 1);
    EXPECT_EQ(mixerValue("SFXVolume"), AudioMixer::silenceDecibels);
    EXPECT_EQ(playingSources(*player), 1) << "a sound that plays is silenced, not cut";

    bool called = false;
    // Even with force set, a muted player starts nothing, and the callback is dropped rather than
    // postponed: three seconds later it still has not run.
    SoundPlayer::PlaySound("coin8", 1.0f, 1.0f, true, [&] { called = true; });
    EXPECT_EQ(playingSources(*player), 1) << "nothing new starts while muted";
    seconds(3);
    EXPECT_FALSE(called);

    SoundPlayer::Mute(false);
    EXPECT_EQ(mixerValue("SFXVolume"), -6.0f) << "unmuting restores the level the bus had";
    // Muted again so that the restart below finds the stored preference set to 1.
    SoundPlayer::Mute(true);

    restartAudio();
    makeSoundPlayer();
    EXPECT_TRUE(SoundPlayer::Mute());
    EXPECT_EQ(mixerValue("SFXVolume"), AudioMixer::silenceDecibels) << "a muted start is silent from the first frame";
    SoundPlayer::Mute(false);
    EXPECT_EQ(PlayerPrefs::getInt("soundMute"), 0);
    // The level is 0 here, not -6: after the restart the bus is back at its default, and that is
    // the level the muted start had to keep.
    EXPECT_EQ(mixerValue("SFXVolume"), 0.0f);
}

TEST_F(AudioPlayersTest, ACallbackRunsWhenTheSoundHasPlayedAtItsPitch) {
    makeSoundPlayer();
    double length = AudioClip::load("goodJob1")->length();
    frames(1);
    double start = Time::time();
    double calledAt = -1;
    // At pitch 2 the sound lasts half its length, so a clip of 1 s must call back after 0.5 s. The
    // loop below gives up after the full length; calledAt is then still -1 and the first check
    // fails.
    SoundPlayer::PlaySound("goodJob1", 1.0f, 2.0f, false, [&] { calledAt = Time::time(); });
    while (calledAt < 0 && Time::time() < start + length) frames(1);
    EXPECT_GE(calledAt, start + length / 2 - 1e-9);
    // Allows one and a half frames of 1/60 s, enough for the callback to fall on the first frame
    // after the end but not on a later one.
    EXPECT_LT(calledAt, start + length / 2 + 1.5 / 60) << "called back a frame late";
}

TEST_F(AudioPlayersTest, MissingSoundsWarnEachTimeAndAMissingPlayerRaises) {
    // No player has been made yet, so both static calls must raise instead of being ignored.
    EXPECT_THROW(SoundPlayer::PlaySound("coin8"), NotImplementedError);
    EXPECT_THROW(SoundPlayer::Mute(), NotImplementedError);
    SoundPlayer* player = makeSoundPlayer();
    // A second copy in a later scene removes itself.
    GameObject* copy = scene().createObject("SoundPlayer");
    copy->addComponent<SoundPlayer>();
    // The extra component is gone after a frame, and the first player stays the singleton.
    frames(1);
    EXPECT_EQ(SoundPlayer::Singleton(), player);
    EXPECT_EQ(scene().findObjectsOfType<SoundPlayer>().size(), 1u);

    LogCapture log;
    bool called = false;
    SoundPlayer::PlaySound("nothingHere", 1, 1, false, [&] { called = true; });
    SoundPlayer::PlaySound("nothingHere");
    // Two requests give two warnings: a missing sound is reported again each time. Its callback is
    // not run either, so a caller cannot count on it for a name that does not exist.
    EXPECT_EQ(log.count("Could not load the sound effect: audio/nothingHere", LogType::Warning), 2);
    seconds(1);
    EXPECT_FALSE(called);
    EXPECT_THROW(SoundPlayer::PlaySound3D("coin8", {0, 0, 0}), NotImplementedError);
}

TEST_F(AudioPlayersTest, ASequencePlaysItsSoundWhenItReachesTheStep) {
    SoundPlayer* player = makeSoundPlayer();
    std::vector<std::string> played;
    auto s = Tweens::sequence();
    s->appendInterval(0.5f);
    Helpers::AppendSound(s, "ping2", 0.5f, 1.5f);
    // The interval is 0.5 s. At 0.4 s nothing may play; at 0.6 s the sound has been running for
    // about 0.1 s, or 0.15 s of the clip at pitch 1.5, so ping2 must be longer than that.
    seconds(0.4);
    EXPECT_EQ(playingSources(*player), 0);
    seconds(0.2);
    ASSERT_EQ(playingSources(*player), 1);
    EXPECT_FLOAT_EQ(player->audioSources()[0]->volume(), 0.5f);
    EXPECT_FLOAT_EQ(player->audioSources()[0]->pitch(), 1.5f);
    // A pointer comparison: a name given to AppendSound and a full path given to loadPath lead to
    // the same loaded clip.
    EXPECT_EQ(player->audioSources()[0]->clip(), AudioClip::loadPath("audio/ping2"));
}
