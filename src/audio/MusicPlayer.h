#pragma once
// Plays the music: one component for the whole process, with the audio source that plays
// every track (a second copy destroys its own object). A MusicPlayList of each scene context
// decides whether its playlist replaces what plays. Changing playlists fades out through the
// snapshot "TransitionMusicOff" and back in through "TransitionMusicOn".
//
// A track plays to its end exactly once: the next one starts after length ÷ pitch seconds of
// game time (its real playing time), and starting a track forgets any earlier wait. A
// one-track playlist loops its track.
//
// Mute is the preference "musicMute" (1 = muted). Muting stops the music and silences the
// Music bus; unmuting restores the bus level and starts the playlist again with its fade-in.
//
//   MusicPlayer::Mute(!MusicPlayer::Mute());

#include <cstdint>
#include <memory>

#include "audio/AudioBus.h"
#include "audio/MusicPlayListDefinition.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace vantrel {

class MusicPlayer : public Component {
public:
    static constexpr const char* kMuteKey = "musicMute";

    static MusicPlayer* Singleton() { return sSingleton; }
    // True when the music player exists; otherwise raises NotImplementedError
    // ("No MusicPlayer Exists!").
    static bool SingletonExists();
    static bool Mute();
    static void Mute(bool value);
    static bool IsPlaying();
    // A remote clip has arrived for `track`: it starts if it is still the current track.
    static void TrackReady(MusicTrack* track);
    // Fresh class-wide state, for test fixtures.
    static void ResetStatics();

    // Replaces the playlist (null: no music; what plays fades out and stops).
    void play(MusicPlayListPtr playList);
    bool muted() const;
    void setMuted(bool value);
    bool isPlaying() const;
    const MusicPlayListPtr& currentPlaylist() const { return _currentPlaylist; }
    int currentTrack() const { return _currentTrack; }
    AudioSource* audioSource() const { return _audioSource.get(); }

    // Scene set-up (before awake): null is the master mixer's "Music" group.
    AudioMixerGroup* mixerGroup = nullptr;

    void awake() override;
    void onDestroy() override;

private:
    void transitionMusicOn(uint64_t playGeneration);
    void playNextTrack();
    void playCurrentTrack();
    void startCurrentTrack();
    void stopWaiting() { ++_trackGeneration; }
    MusicTrack* currentTrackPtr() const;
    void schedule(std::function<void()> action, double seconds);

    static inline MusicPlayer* sSingleton = nullptr;

    AudioMixerSnapshot* _musicOn = nullptr;
    AudioMixerSnapshot* _musicOff = nullptr;
    Ref<AudioSource> _audioSource;
    MusicPlayListPtr _currentPlaylist;
    int _currentTrack = 0;
    // The pending end-of-track wait is the one started under this number; a new track or
    // playlist moves it on, so older waits do nothing.
    uint64_t _trackGeneration = 0;
    // The same for the fade-in scheduled by play().
    uint64_t _playGeneration = 0;
    bool _everGivenClip = false;
    AudioBusMute _bus{"MusicVolume"};
};

}  // namespace vantrel
