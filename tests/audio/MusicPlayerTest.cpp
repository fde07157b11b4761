// The music player on the headless clock: context rules, fades between playlists, tracks that
// follow each other after length ÷ pitch, mute, and remote tracks that fall back to their own
// clips.

#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "audio/MusicPlayList.h"
#include "audio/NotImplementedError.h"
#include "engine/base/Time.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Frames of exactly 1/64 s, so that every time below is a sum without rounding.
constexpr double kFrame = 1.0 / 64;

// One track of a test playlist, with its length in seconds. The pitch is a speed factor, although
// it ends up in a field called _pitchPercent: 0.75 s at 1.25 plays for 0.6 s.
struct TrackSpec {
    double length;
    float pitch = 1.0f;
    std::string loadFrom = "";
};

// Builds a playlist whose tracks share the same fade times. Each track gets a clip object of its
// own, at 300 Hz, 400 Hz and so on, so the tests can tell which one plays by comparing pointers.
MusicPlayListPtr playlist(const std::vector<TrackSpec>& specs, float fadeIn = 0.5f, float fadeOut = 1.0f) {
    auto list = std::make_shared<MusicPlayListDefinition>();
    int i = 0;
    for (const auto& spec : specs) {
        auto track = std::make_shared<MusicTrack>();
        track->_clip = toneClip(spec.length, 300 + 100 * i++);
        track->_pitchPercent = spec.pitch;
        track->_fadeInTime = fadeIn;
        track->_fadeOutTime = fadeOut;
        track->_loadClipFrom = spec.loadFrom;
        list->addTrack(track);
    }
    return list;
}

class MusicTest : public AudioPlayersTest {
protected:
    void SetUp() override {
        AudioPlayersTest::SetUp();
        // The frame time is set before the player exists, so its whole life runs on exact steps.
        // The frame at the end lets the new player start before a test calls it.
        backend().setFrameTime(kFrame);
        player = makeMusicPlayer();
        frames(1);
    }
    // A stopped player yields null even if its source still holds a clip, so timeClipChangesFrom
    // also ends when the music stops.
    std::shared_ptr<AudioClip> playingClip() const {
        return player->isPlaying() ? player->audioSource()->clip() : nullptr;
    }
    std::shared_ptr<AudioClip> clipOf(const MusicPlayListPtr& list, int track) const { return (*list)[track]->clip(); }
    // Steps frames until the playing clip is no longer `clip`; the game time of that frame.
    double timeClipChangesFrom(const std::shared_ptr<AudioClip>& clip, double limit = 10) {
        // The limit keeps a player that never moves on from hanging the test. The time returned
        // then is too late for the callers' checks, which fail.
        double end = Time::time() + limit;
        while (playingClip() == clip && Time::time() < end) frames(1);
        return Time::time();
    }

    // Belongs to the scene. A test that destroys the player must not use this again until it has
    // made a new one.
    MusicPlayer* player = nullptr;
};

// Names a playlist in relation to the one the new context brings: none, that same one, or a
// different one.
enum class Current { None, Same, Other };

struct RuleCase {
    const char* name;
    OnContextStart rule;
    Current current;
    Current expected;  // what the player's playlist is afterwards
    bool fades;        // whether the change fades what plays
};

// GoogleTest finds this by argument-dependent lookup when it prints a failing case, so it has to
// stay in the namespace of RuleCase.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class ContextRules : public MusicTest, public ::testing::WithParamInterface<RuleCase> {};

}  // namespace

TEST_P(ContextRules, DecideWhetherTheContextsPlaylistReplacesWhatPlays) {
    const RuleCase& c = GetParam();
    auto mine = playlist({{4}});
    auto other = playlist({{4}});
    if (c.current == Current::Same) player->play(mine);
    if (c.current == Current::Other) player->play(other);
    frames(2);
    // The first music starts without a fade, so a transition seen after the context arrives must
    // come from the context. The assertion further down makes sure of that.
    bool wasFading = AudioMixer::master().inTransition();

    // The fields are filled in through the callback because the rule is applied when the component
    // starts, which the next frame brings about.
    scene().createObject("Context")->addComponentWith<MusicPlayList>([&](MusicPlayList& p) {
        p._onContextStart = c.rule;
        p._playListDefinition = mine;
    });
    frames(1);
    const MusicPlayListPtr expected = c.expected == Current::Same ? mine : c.expected == Current::Other ? other : nullptr;
    // The player's playlist changes at once, even while the old clip is still fading out. For
    // NoMusicOverOther it is already null here although the transition is running.
    EXPECT_EQ(player->currentPlaylist(), expected);
    ASSERT_FALSE(wasFading);
    EXPECT_EQ(AudioMixer::master().inTransition(), c.fades);
    if (c.current == Current::None) {
        EXPECT_TRUE(player->isPlaying()) << "the first music starts at once";
    }
}

// GoogleTest builds the test names from the strings, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContextRules,
    ::testing::Values(RuleCase{"AlwaysPlayOverNothing", OnContextStart::AlwaysPlay, Current::None, Current::Same, false},
                      RuleCase{"AlwaysPlayOverOther", OnContextStart::AlwaysPlay, Current::Other, Current::Same, true},
                      RuleCase{"IfNothingOverNothing", OnContextStart::PlayIfNothingElsePlaying, Current::None, Current::Same, false},
                      RuleCase{"IfNothingOverOther", OnContextStart::PlayIfNothingElsePlaying, Current::Other, Current::Other, false},
                      RuleCase{"IfOtherOverNothing", OnContextStart::PlayIfOtherPlaylistPlaying, Current::None, Current::Same, false},
                      RuleCase{"IfOtherOverOther", OnContextStart::PlayIfOtherPlaylistPlaying, Current::Other, Current::Same, true},
                      RuleCase{"IfOtherOverSame", OnContextStart::PlayIfOtherPlaylistPlaying, Current::Same, Current::Same, false},
                      RuleCase{"NoMusicOverOther", OnContextStart::NoMusic, Current::Other, Current::None, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicTest, AContextWithoutAPlaylistLogsAndLeavesTheMusicAlone) {
    auto list = playlist({{4}});
    player->play(list);
    LogCapture log;
    scene().createObject("Context")->addComponent<MusicPlayList>();
    frames(1);
    EXPECT_EQ(log.count("Play list not defined in context module", LogType::Error), 1);
    EXPECT_EQ(player->currentPlaylist(), list);
    EXPECT_EQ(playingClip(), clipOf(list, 0));
}

TEST_F(MusicTest, TheFirstPlaylistStartsAtOnceALaterOneFadesOutAndBackIn) {
    auto first = playlist({{20}});
    auto next = playlist({{20}, {20}}, 0.5f, 1.0f);
    player->play(first);
    EXPECT_EQ(playingClip(), clipOf(first, 0)) << "no fade for the first music";
    EXPECT_FALSE(AudioMixer::master().inTransition());
    // Longer than any fade used here, so the old music is at full level when the change begins.
    seconds(2);

    double start = Time::time();
    player->play(next);
    seconds(0.5);
    // Halfway through the fade-out in amplitude: -6 dB, and the old music still plays.
    EXPECT_NEAR(mixerValue("MusicFade"), AudioMixer::gainToDecibels(0.5f), 0.05);
    EXPECT_EQ(playingClip(), clipOf(first, 0));

    double changed = timeClipChangesFrom(clipOf(first, 0));
    // Exact equality is possible because the fade takes 64 frames of 1/64 s and such sums do not
    // round.
    EXPECT_DOUBLE_EQ(changed, start + 1.0) << "the next playlist starts when its track's fade-out time has passed";
    EXPECT_EQ(playingClip(), clipOf(next, 0));
    EXPECT_EQ(player->currentTrack(), 0);
    // It comes in from silence over the track's fade-in (the mixer's first step of it falls in
    // the frame that starts it).
    EXPECT_LT(mixerValue("MusicFade"), -20.0f);
    seconds(0.25);
    // Sixteen of the fade-in's 32 frames have passed, so the gain should be one half. Each frame
    // adds 1/32, and the tolerance of 0.078 allows for being two and a half frames off.
    EXPECT_NEAR(AudioMixer::decibelsToGain(mixerValue("MusicFade")), 0.5f, 2.5 * kFrame / 0.5);
    seconds(0.25);
    EXPECT_EQ(mixerValue("MusicFade"), 0.0f);
    EXPECT_FALSE(AudioMixer::master().inTransition());
}

TEST_F(MusicTest, EachTrackPlaysToItsEndOnceThenTheNextInOrder) {
    auto list = playlist({{0.5, 1.0f}, {0.75, 1.25f}, {0.25, 0.5f}});
    double t = Time::time();
    player->play(list);
    // length ÷ pitch: 0.5, then 0.6, then 0.5 seconds.
    const double playsFor[] = {0.5, 0.6, 0.5, 0.5};
    // Four passes over three tracks, so the last one shows the list wrapping round to its first
    // track.
    for (int pass = 0; pass < 4; ++pass) {
        int track = pass % 3;
        SCOPED_TRACE("pass " + std::to_string(pass));
        ASSERT_EQ(player->currentTrack(), track);
        EXPECT_FLOAT_EQ(mixerValue("MusicPitch"), (*list)[track]->_pitchPercent);
        double changed = timeClipChangesFrom(clipOf(list, track));
        t += playsFor[pass];
        // The first frame whose time reaches the end; no gap and no cut before it.
        EXPECT_GE(changed, t - 1e-9);
        // The change may come up to one frame late: 0.6 s is 38.4 frames, so it is seen at the
        // 39th, after about 0.609 s. The 1e-9 absorbs rounding, since 0.6 has no exact binary
        // form.
        EXPECT_LT(changed, t + kFrame - 1e-9);
        // The next track starts in the frame where the change was seen, so its end is counted from
        // there and lateness does not add up.
        t = changed;
    }
}

TEST_F(MusicTest, MuteStopsAtOnceUnmuteRestartsWithItsFadeInAndTheChoiceIsKept) {
    auto list = playlist({{0.5}, {0.5}}, 0.5f);
    player->play(list);
    // Moves on to the second track, so that the restart from the first one after unmuting can be
    // told apart from simply carrying on.
    seconds(0.6);
    ASSERT_EQ(player->currentTrack(), 1);
    // A level other than 0 dB shows that unmuting brings back the earlier volume and not a
    // default.
    AudioMixer::master().setFloat("MusicVolume", -3.0f);

    MusicPlayer::Mute(true);
    EXPECT_FALSE(MusicPlayer::IsPlaying());
    EXPECT_EQ(PlayerPrefs::getInt("musicMute"), 1);
    EXPECT_EQ(mixerValue("MusicVolume"), AudioMixer::silenceDecibels);
    // Longer than both tracks together, so a player that kept counting while muted would have
    // moved on.
    seconds(2);
    EXPECT_FALSE(MusicPlayer::IsPlaying()) << "no track starts while muted";

    MusicPlayer::Mute(false);
    EXPECT_EQ(mixerValue("MusicVolume"), -3.0f);
    EXPECT_EQ(player->currentTrack(), 0);
    EXPECT_EQ(playingClip(), clipOf(list, 0));
    EXPECT_EQ(mixerValue("MusicFade"), AudioMixer::silenceDecibels);
    seconds(0.5);
    EXPECT_EQ(mixerValue("MusicFade"), 0.0f);

    MusicPlayer::Mute(true);
    // This destroys the player and rereads the preferences, so the mute state checked next can
    // only come from what was saved.
    restartAudio();
    player = makeMusicPlayer();
    EXPECT_TRUE(MusicPlayer::Mute());
    EXPECT_EQ(mixerValue("MusicVolume"), AudioMixer::silenceDecibels);
    player->play(list);
    // The source is asked directly because playingClip gives null for a player that is not
    // playing.
    EXPECT_EQ(player->audioSource()->clip(), clipOf(list, 0));
    EXPECT_FALSE(player->isPlaying()) << "a muted start sets the clip and plays nothing";
}

TEST_F(MusicTest, NoMusicFadesOutWhatPlaysAndStopsIt) {
    auto list = playlist({{20}}, 0.5f, 1.0f);
    player->play(list);
    seconds(1);
    // A null playlist is a request for silence: the current music runs through its one-second
    // fade-out and then stops, with half the amplitude left after 0.5 s.
    player->play(nullptr);
    seconds(0.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(mixerValue("MusicFade"), AudioMixer::gainToDecibels(0.5f), 0.05);
    seconds(0.5);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentPlaylist(), nullptr);
}

TEST_F(MusicTest, RemoteTracksThatCannotBeHadPlayTheirOwnClip) {
    // A scheme other than http(s) is refused (one log line however often the track comes
    // round); a settings row that does not exist makes the track plain.
    LogCapture log;
    auto list = playlist({{0.25, 1.0f, "file:///etc/passwd"}, {0.25, 1.0f, "77"}});
    // loadable says that a track has a remote source to try, not that the source will be accepted.
    // The refusal comes later, when loading is attempted.
    EXPECT_TRUE((*list)[0]->loadable());
    EXPECT_FALSE((*list)[1]->loadable());
    player->play(list);
    EXPECT_EQ(playingClip(), clipOf(list, 0));
    seconds(0.3);
    EXPECT_EQ(playingClip(), clipOf(list, 1));
    seconds(0.3);
    // The first track comes round a second time here, which is what makes the single log line
    // below meaningful.
    EXPECT_EQ(playingClip(), clipOf(list, 0));
    EXPECT_EQ(log.count("Remote audio path refused"), 1);
    EXPECT_EQ(RemoteAudioLoader::DownloadCount(), 0);
}

TEST_F(MusicTest, AMissingPlayerRaisesAndASecondCopyRemovesItself) {
    scene().createObject("MusicPlayer")->addComponent<MusicPlayer>();
    frames(1);
    // The player made in SetUp came first and keeps its place; the newcomer is the one that gives
    // way.
    EXPECT_EQ(MusicPlayer::Singleton(), player);
    scene().destroy(&player->gameObject());
    frames(1);
    // Without a player the static calls throw, so a caller cannot mistake a missing player for one
    // that is silent.
    EXPECT_THROW(MusicPlayer::Mute(), NotImplementedError);
    EXPECT_THROW(MusicPlayer::IsPlaying(), NotImplementedError);
}
