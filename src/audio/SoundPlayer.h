#pragma once
// Plays short sound effects by name. One component for the whole process (placed with the
// main scene; a second copy destroys its own object). Each clip is loaded once from the
// resources under `audioFileLocation` ("audio/" + name) and kept; sounds play on a pool of
// audio sources that grows on demand up to `_audioSourceMax` (past it only for force-play).
//
// Mute is the preference "soundMute" (1 = muted). Muting silences the SFX bus and unmuting
// restores its level (see AudioBus.h); nothing new starts while muted and no callback runs
// for a sound that did not play.
//
//   SoundPlayer::PlaySound("coin8", 0.25f);
//   SoundPlayer::Mute(!SoundPlayer::Mute());

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "audio/AudioBus.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace vantrel {

class SoundPlayer : public Component {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kMuteKey = "soundMute";

    static SoundPlayer* Singleton() { return sSingleton; }
    // True when the sound player exists; otherwise raises NotImplementedError
    // ("No SoundPlayer Exists!").
    static bool SingletonExists();

    // Plays the sound `path` at `volume` (1 = as recorded) and `pitch` (2 = an octave up, half
    // as long). `callback` runs when the sound has played to its end.
    static void PlaySound(const std::string& path, float volume = 1.0f, float pitch = 1.0f, bool forcePlay = false,
                          Callback callback = nullptr);
    static void Play(const std::string& path, float volume = 1.0f, float pitch = 1.0f, bool forcePlay = false,
                     Callback callback = nullptr);
    // One of `paths`, picked uniformly at random.
    static void PlayRandomSound(const std::vector<std::string>& paths, float volume = 1.0f, float pitch = 1.0f,
                                bool forcePlay = false, Callback callback = nullptr);
    // Positional sound is not supported: loads the clip, then (unless muted) raises
    // NotImplementedError ("3D Sound playing has not been implemented yet").
    static void PlaySound3D(const std::string& path, glm::vec3 position, float volume = 1.0f, float pitch = 1.0f,
                            Callback callback = nullptr);
    static bool Mute();
    static void Mute(bool value);

    // Fresh class-wide state, for test fixtures.
    static void ResetStatics();

    bool muted() const;
    void setMuted(bool value);
    const std::string& audioFileLocation() const { return _audioFileLocation; }
    void setAudioFileLocation(std::string location) { _audioFileLocation = std::move(location); }
    // The pool, in creation order.
    const std::vector<Ref<AudioSource>>& audioSources() const { return _audioSources; }

    // Scene set-up (before awake).
    AudioMixerGroup* mixerGroup = nullptr;  // null: the master mixer's "SFX" group
    int _audioSourceCount = 3;
    int _audioSourceMax = 10;
    bool _expandable = true;

    void awake() override;
    void onDestroy() override;

private:
    void playSound(const std::string& path, float volume, float pitch, bool forcePlay, Callback callback);
    void playSound3D(const std::string& path, glm::vec3 position, float volume, float pitch, Callback callback);
    std::shared_ptr<AudioClip> loadClip(const std::string& path);
    AudioSource* getAudioSource(bool forcePlay);
    AudioSource* addAudioSource();
    void schedule(Callback callback, double seconds);

    static inline SoundPlayer* sSingleton = nullptr;

    std::map<std::string, std::shared_ptr<AudioClip>> _clipsCache;
    std::string _audioFileLocation = "audio/";
    std::vector<Ref<AudioSource>> _audioSources;
    AudioBusMute _bus{"SFXVolume"};
};

}  // namespace vantrel
