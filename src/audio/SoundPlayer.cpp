/*
 * Static calls pass to the one registered player, which loads the clip, checks mute, picks a
 * source and plays. A request that stops at one of these steps drops its callback. The end of a
 * sound is not observed but computed from clip length and pitch when it starts, and the callback
 * is scheduled for that time.
 */
#include "audio/SoundPlayer.h"

#include <random>

#include "audio/NotImplementedError.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/Scene.h"

namespace vantrel {

[[maybe_unused]] const bool kSoundPlayerResets = ResetRegistry::add("SoundPlayer", [] { SoundPlayer::ResetStatics(); });

bool SoundPlayer::SingletonExists() {
    // Absence leaves as an exception and never as false, so the `if (SingletonExists())` tests in
    // the callers do not skip a sound quietly.
    if (!sSingleton) throw NotImplementedError("No SoundPlayer Exists!");
    return true;
}

void SoundPlayer::PlaySound(const std::string& path, float volume, float pitch, bool forcePlay, Callback callback) {
    if (SingletonExists()) sSingleton->playSound(path, volume, pitch, forcePlay, std::move(callback));
}

void SoundPlayer::Play(const std::string& path, float volume, float pitch, bool forcePlay, Callback callback) {
    PlaySound(path, volume, pitch, forcePlay, std::move(callback));
}

void SoundPlayer::PlayRandomSound(const std::vector<std::string>& paths, float volume, float pitch, bool forcePlay,
                                  Callback callback) {
    // The empty check must come before the distribution: size() - 1 on an empty list would wrap
    // round to the largest size_t and index far outside it.
    if (!SingletonExists() || paths.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, paths.size() - 1);
    sSingleton->playSound(paths[pick(Helpers::rng())], volume, pitch, forcePlay, std::move(callback));
}

void SoundPlayer::PlaySound3D(const std::string& path, glm::vec3 position, float volume, float pitch,
                              Callback callback) {
    if (SingletonExists()) sSingleton->playSound3D(path, position, volume, pitch, std::move(callback));
}

bool SoundPlayer::Mute() { return SingletonExists() && sSingleton->muted(); }

void SoundPlayer::Mute(bool value) {
    if (SingletonExists()) sSingleton->setMuted(value);
}

void SoundPlayer::ResetStatics() { sSingleton = nullptr; }

void SoundPlayer::awake() {
    // A second copy leaves before it touches the registration, the pool or the bus.
    if (sSingleton && sSingleton != this) {
        scene().destroy(&gameObject());
        return;
    }
    sSingleton = this;
    // The group must be known before the pool is filled, since addAudioSource gives it to each
    // source as it is made.
    if (!mixerGroup) mixerGroup = AudioMixer::master().findGroup("SFX");
    while (static_cast<int>(_audioSources.size()) < _audioSourceCount) addAudioSource();
    scene().dontDestroyOnLoad(&gameObject());
    // The bus follows the kept choice from the start.
    if (muted()) _bus.set(true);
}

void SoundPlayer::onDestroy() {
    // A rejected copy is destroyed too; the comparison keeps it from unregistering the player that
    // stays.
    if (sSingleton == this) sSingleton = nullptr;
}

bool SoundPlayer::muted() const { return PlayerPrefs::getInt(kMuteKey) == 1; }

void SoundPlayer::setMuted(bool value) {
    if (value == muted()) return;
    PlayerPrefs::setInt(kMuteKey, value ? 1 : 0);
    _bus.set(value);
}

// Clips are kept under the bare name, so a later change of the folder does not affect names
// already loaded. A failed load is not kept: the next request tries again and logs again.
std::shared_ptr<AudioClip> SoundPlayer::loadClip(const std::string& path) {
    if (auto it = _clipsCache.find(path); it != _clipsCache.end()) return it->second;
    auto clip = AudioClip::loadPath(_audioFileLocation + path);
    if (!clip) {
        Debug::logWarning("Could not load the sound effect: " + _audioFileLocation + path);
        return nullptr;
    }
    _clipsCache[path] = clip;
    return clip;
}

// The clip is loaded before the mute check, so a muted request still fills the cache. For the
// callback, a 3-second clip at pitch 2 gives a wait of 1.5 seconds.
void SoundPlayer::playSound(const std::string& path, float volume, float pitch, bool forcePlay, Callback callback) {
    auto clip = loadClip(path);
    if (!clip || muted()) return;
    AudioSource* source = getAudioSource(forcePlay);
    if (!source) return;
    // Sources are reused, so pitch, volume and clip are all set again to replace what the previous
    // sound left.
    source->setPitch(pitch);
    source->setVolume(volume);
    source->setClip(clip);
    source->play();
    // The source clamps the pitch; the callback follows what it really plays.
    if (callback && source->pitch() > 0) schedule(std::move(callback), clip->length() / source->pitch());
}

void SoundPlayer::playSound3D(const std::string& path, glm::vec3, float, float, Callback) {
    if (!loadClip(path) || muted()) return;
    throw NotImplementedError("3D Sound playing has not been implemented yet");
}

// Takes the first idle source in creation order, else grows the pool. With the default limits and
// ten sources busy, an ordinary request gets null, while a forced one adds an eleventh, which
// stays in the pool. Force also overrides _expandable.
AudioSource* SoundPlayer::getAudioSource(bool forcePlay) {
    for (auto& source : _audioSources)
        if (source && !source->isPlaying()) return source.get();
    if (forcePlay || (_expandable && static_cast<int>(_audioSources.size()) < _audioSourceMax)) return addAudioSource();
    return nullptr;
}

AudioSource* SoundPlayer::addAudioSource() {
    GameObject* child = scene().createObject("AudioSource " + std::to_string(_audioSources.size()), &transform());
    auto* source = child->addComponent<AudioSource>();
    source->setOutputAudioMixerGroup(mixerGroup);
    _audioSources.emplace_back(source);
    return source;
}

void SoundPlayer::schedule(Callback callback, double seconds) {
    // With a hub the wait runs on the hub's own delayer; without one it runs on this component.
    if (Game* hub = Game::Singleton()) hub->DelayedCallback(std::move(callback), static_cast<float>(seconds));
    else waitSeconds(seconds, std::move(callback));
}

}  // namespace vantrel
