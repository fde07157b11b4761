/*
 * Controls one voice of the audio engine on behalf of a scene component. The setters store their
 * value for the next play() and pass it through edit() to the current voice, if there is one. The
 * voice pointer is kept after a sound ends by itself, so the queries ask the engine for a snapshot
 * of the voice instead of testing the pointer alone.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"

namespace vantrel {

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves its sound playing.
    if (clip == _clip) return;
    stop();
    _clip = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    _volume = std::isnan(volume) ? _volume : std::clamp(volume, 0.0f, 1.0f);
    edit([v = _volume](AudioVoice& voice) { voice.volume = v; });
}

void AudioSource::setPitch(float pitch) {
    // The lower bound is 0, not the mixer's minimumPitch, because 0 is how a source holds its
    // sound.
    _pitch = std::isnan(pitch) ? _pitch : std::clamp(pitch, 0.0f, AudioMixer::maximumPitch);
    edit([p = _pitch](AudioVoice& voice) { voice.pitch = p; });
}

void AudioSource::setLoop(bool loop) {
    _loop = loop;
    edit([loop](AudioVoice& voice) { voice.loop = loop; });
}

void AudioSource::setOutputAudioMixerGroup(AudioMixerGroup* group) {
    _group = group;
    edit([g = groupIndex()](AudioVoice& voice) { voice.group = g; });
}

// The voice carries only an index, which has meaning in the master mixer; a group of any other
// mixer falls back to Master.
int AudioSource::groupIndex() const {
    return _group && &_group->audioMixer() == &AudioMixer::master() ? _group->index() : AudioMixer::MasterGroup;
}

void AudioSource::edit(const std::function<void(AudioVoice&)>& change) {
    if (_voice) AudioEngine::instance().change(*_voice, change);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        Debug::logWarning("Can not play a disabled audio source on " + gameObject().name());
        return;
    }
    // Comes before the clip check, so play() without a clip still ends the old sound.
    stop();
    if (!_clip) return;
    _voice = AudioEngine::instance().start(_clip, _volume, _pitch, _loop, groupIndex());
}

void AudioSource::stop() {
    if (!_voice) return;
    AudioEngine::instance().stop(*_voice);
    _voice.reset();
}

void AudioSource::pause() {
    edit([](AudioVoice& voice) {
        // Only a playing voice may change, or a stopped one could be brought back by pause() and
        // unPause().
        if (voice.state == AudioVoice::State::Playing) voice.state = AudioVoice::State::Paused;
    });
}

void AudioSource::unPause() {
    edit([](AudioVoice& voice) {
        if (voice.state == AudioVoice::State::Paused) voice.state = AudioVoice::State::Playing;
    });
}

bool AudioSource::isPlaying() const {
    return _voice && AudioEngine::instance().snapshot(*_voice).state == AudioVoice::State::Playing;
}

bool AudioSource::isPaused() const {
    return _voice && AudioEngine::instance().snapshot(*_voice).state == AudioVoice::State::Paused;
}

double AudioSource::time() const {
    if (!_voice) return 0.0;
    AudioVoice now = AudioEngine::instance().snapshot(*_voice);
    if (!now.clip || now.state == AudioVoice::State::Stopped) return 0.0;
    // Position counts clip frames, so pitch does not matter: frame 72000 at 48000 Hz is 1.5
    // seconds.
    return now.position / now.clip->sampleRate();
}

void AudioSource::setTime(double seconds) {
    if (std::isnan(seconds)) return;
    edit([seconds](AudioVoice& voice) {
        if (!voice.clip || voice.state == AudioVoice::State::Stopped) return;
        double frames = static_cast<double>(voice.clip->frameCount());
        voice.position = std::clamp(seconds * voice.clip->sampleRate(), 0.0, frames);
        // Moving by nothing applies the end rule: a position at the clip's end wraps to 0 for a
        // loop and stops a one-shot.
        voice.advance(0);
    });
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

}  // namespace vantrel
