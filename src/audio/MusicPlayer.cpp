/*
 * Plays one playlist at a time through a single audio source that survives scene loads. A call to
 * play() fades the old music out, and transitionMusicOn then picks a track and fades it in; a
 * track with a remote clip starts only when TrackReady reports it. Delayed steps carry the
 * generation they were made in and do nothing once it has changed, so a late callback cannot
 * disturb newer music. Muting stops playback, and unmuting starts the current playlist afresh.
 */
#include "audio/MusicPlayer.h"

#include <random>

#include "audio/MusicPlayList.h"
#include "audio/NotImplementedError.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/Scene.h"

namespace vantrel {

[[maybe_unused]] const bool kMusicPlayerResets = ResetRegistry::add("MusicPlayer", [] { MusicPlayer::ResetStatics(); });

namespace {
constexpr const char* kMusicPitch = "MusicPitch";
}

// Never returns false: without a player it throws, so the static calls that test it throw as well.
bool MusicPlayer::SingletonExists() {
    if (!sSingleton) throw NotImplementedError("No MusicPlayer Exists!");
    return true;
}

bool MusicPlayer::Mute() { return SingletonExists() && sSingleton->muted(); }

void MusicPlayer::Mute(bool value) {
    if (SingletonExists()) sSingleton->setMuted(value);
}

bool MusicPlayer::IsPlaying() { return SingletonExists() && sSingleton->isPlaying(); }

void MusicPlayer::TrackReady(MusicTrack* track) {
    if (!SingletonExists() || !track) return;
    // A clip that arrives after the playlist has moved on starts nothing; it stays stored in its
    // track.
    if (track == sSingleton->currentTrackPtr()) sSingleton->startCurrentTrack();
}

void MusicPlayer::ResetStatics() { sSingleton = nullptr; }

void MusicPlayer::awake() {
    if (sSingleton && sSingleton != this) {
        // A second player removes its whole object and leaves the first one, with its music,
        // untouched.
        scene().destroy(&gameObject());
        return;
    }
    sSingleton = this;
    AudioMixer& mixer = GameMixer::setUp();
    if (!mixerGroup) mixerGroup = mixer.findGroup("Music");
    _musicOn = mixer.findSnapshot(GameMixer::kMusicOn);
    _musicOff = mixer.findSnapshot(GameMixer::kMusicOff);
    AudioSource* source = getComponent<AudioSource>();
    if (!source) source = gameObject().addComponent<AudioSource>();
    source->setOutputAudioMixerGroup(mixerGroup);
    _audioSource = source;
    scene().dontDestroyOnLoad(&gameObject());
    // The saved choice has to be applied here, because setMuted returns early when the value
    // equals the preference.
    if (muted()) _bus.set(true);
}

void MusicPlayer::onDestroy() {
    // A rejected duplicate is destroyed too and must not clear the pointer to the real player.
    if (sSingleton == this) sSingleton = nullptr;
}

bool MusicPlayer::muted() const { return PlayerPrefs::getInt(kMuteKey) == 1; }

bool MusicPlayer::isPlaying() const { return _audioSource && _audioSource->isPlaying(); }

void MusicPlayer::setMuted(bool value) {
    if (value == muted()) return;
    // Written before the music restarts, since startCurrentTrack reads the preference and would
    // not play while it still says muted.
    PlayerPrefs::setInt(kMuteKey, value ? 1 : 0);
    _bus.set(value);
    if (value) {
        stopWaiting();
        if (_audioSource) _audioSource->stop();
    } else {
        // From silence, so that the fade-in is heard.
        if (_musicOff) _musicOff->transitionTo(0);
        // Passing the current generation makes this run at once. An ordered playlist begins again
        // at its first track, not where muting stopped it.
        transitionMusicOn(_playGeneration);
    }
}

MusicTrack* MusicPlayer::currentTrackPtr() const {
    return _currentPlaylist ? (*_currentPlaylist)[_currentTrack] : nullptr;
}

void MusicPlayer::play(MusicPlayListPtr playList) {
    // What plays now fades over its own fade-out when no playlist follows.
    MusicTrack* playing = currentTrackPtr();
    // Copied before the playlist is replaced, because that may free the old list and the track
    // `playing` points to.
    float fadeOutNow = playing ? playing->_fadeOutTime : 0.0f;

    _currentPlaylist = std::move(playList);
    _currentTrack = 0;
    stopWaiting();
    uint64_t generation = ++_playGeneration;

    if (_audioSource && !_audioSource->clip() && _currentPlaylist) {
        // The first music of the process starts at once.
        if (_currentPlaylist->shuffle()) playNextTrack();
        else playCurrentTrack();
        return;
    }
    Ref<MusicPlayer> self(this);
    if (_currentPlaylist) {
        MusicTrack* first = currentTrackPtr();
        // The length of the fade comes from the new playlist's first track, even when shuffle
        // later picks another one. With a fadeOutTime of 2, the old music fades for 2 seconds and
        // then the new track is chosen.
        float fade = first ? first->_fadeOutTime : 0.0f;
        if (_musicOff) _musicOff->transitionTo(fade);
        schedule([self, generation] { if (self) self->transitionMusicOn(generation); }, fade);
    } else {
        // No music in this context: what plays fades out and stops.
        if (_musicOff) _musicOff->transitionTo(fadeOutNow);
        schedule(
            [self, generation] {
                if (self && self->_playGeneration == generation && self->_audioSource) self->_audioSource->stop();
            },
            fadeOutNow);
    }
}

void MusicPlayer::transitionMusicOn(uint64_t playGeneration) {
    if (playGeneration != _playGeneration) return;  // a later play() has taken over
    if (_currentPlaylist) {
        // Playing next from -1 gives (-1 + 1) % count = 0, the first track. The choice is made
        // before the fade so that the chosen track's own fade-in time is used.
        _currentTrack = -1;
        playNextTrack();
        MusicTrack* track = currentTrackPtr();
        if (_musicOn) _musicOn->transitionTo(track ? track->_fadeInTime : 0.0f);
    } else if (auto* context = Game::Get<MusicPlayList>()) {
        context->startDecision();
    }
}

void MusicPlayer::playNextTrack() {
    if (!_currentPlaylist || _currentPlaylist->trackCount() == 0) return;
    int count = _currentPlaylist->trackCount();
    if (_currentPlaylist->shuffle()) {
        std::uniform_int_distribution<int> pick(0, count - 1);
        // Both bounds are included, and the same track may be drawn twice in a row.
        _currentTrack = pick(Helpers::rng());
    } else {
        // Three tracks run 0, 1, 2 and then 0 again.
        _currentTrack = (_currentTrack + 1) % count;
    }
    playCurrentTrack();
}

void MusicPlayer::playCurrentTrack() {
    MusicTrack* track = currentTrackPtr();
    if (!track) return;
    if (track->loadable()) track->loadTrack();  // it starts when its clip arrives
    else if (track->playableClip()) startCurrentTrack();
}

void MusicPlayer::startCurrentTrack() {
    MusicTrack* track = currentTrackPtr();
    std::shared_ptr<AudioClip> clip = track ? track->playableClip() : nullptr;
    if (!_audioSource || !clip) return;
    // Set even while muted, so a later play() finds a clip on the source and takes the fading
    // path.
    _audioSource->setClip(clip);
    if (muted()) return;

    // Only the wait of the track starting now may move the playlist on.
    stopWaiting();
    bool several = _currentPlaylist->trackCount() > 1;
    // A lone track is repeated by the source itself; with several, looping is off and the wait
    // below moves on.
    _audioSource->setLoop(!several);
    AudioMixer& mixer = AudioMixer::master();
    // Despite its name this is a factor, with 1 as normal speed.
    mixer.setFloat(kMusicPitch, track->_pitchPercent);
    _audioSource->setVolume(track->_volume);
    _audioSource->play();
    if (!several) return;
    // The clip plays for length ÷ pitch; the mixer's pitch is the clamped one really used.
    double pitch = mixer.getFloat(kMusicPitch).value_or(1.0f) * _audioSource->pitch();
    // A pitch of zero or less gives no usable length to wait for, so no advance is set.
    if (pitch <= 0) return;
    uint64_t generation = _trackGeneration;
    Ref<MusicPlayer> self(this);
    // A clip of 120 seconds at pitch 1.2 moves on after 100 seconds.
    waitSeconds(clip->length() / pitch, [self, generation] {
        if (self && self->_trackGeneration == generation) self->playNextTrack();
    });
}

// The hub may run the action after this player is gone, which is why callers capture a Ref and a
// generation and test both. Without a hub, the component's own wait is used.
void MusicPlayer::schedule(std::function<void()> action, double seconds) {
    if (Game* hub = Game::Singleton()) hub->DelayedCallback(std::move(action), static_cast<float>(seconds));
    else waitSeconds(seconds, std::move(action));
}

}  // namespace vantrel
