/*
 * Keeps the playing voices and moves them along by one of two clocks. With an audio device open,
 * SDL's audio thread mixes the voices and their positions advance by the samples played; otherwise
 * positions are worked out from elapsed game time whenever they are needed. Game code starts,
 * changes and stops voices, while tick() picks the clock and removes stopped voices. The voices,
 * the clock and the published group values are shared with the audio thread under _lock.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Time.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Stage.h"

namespace vantrel {

AudioEngine& AudioEngine::instance() {
    if (!sCurrent) Stage::scene();  // starts the engine, which makes its audio engine
    if (!sCurrent) {
        static AudioEngine* orphan = new AudioEngine();  // a program without the director
        return *orphan;
    }
    return *sCurrent;
}

AudioEngine::AudioEngine() {
    // The first handler settles voice positions using the group pitches published so far; the
    // second publishes the new values. Mixing reads only those published copies, never _mixer
    // itself.
    _mixer.setChangeHandlers(
        [this] {
            std::lock_guard guard(_lock);
            syncAllLocked();
        },
        [this] {
            std::lock_guard guard(_lock);
            publishMixerLocked();
        });
    publishMixerLocked();
}

// The device callback holds a raw pointer to this object, so the device has to be closed before
// the members go.
AudioEngine::~AudioEngine() { closeDevice(); }

void AudioEngine::reset() {
    AudioEngine& e = instance();
    e.closeDevice();
    {
        std::lock_guard guard(e._lock);
        // Whoever started a voice may still hold it, so it is marked as stopped as well as dropped
        // from the list.
        for (auto& v : e._voices) v->state = AudioVoice::State::Stopped;
        e._voices.clear();
        e._clock = Clock::GameTime;
        e._clockFixed = false;
        e._clockChosen = false;
        e._clockBackend = nullptr;
    }
    // Done after _lock is released, because the mixer's change handlers take that lock themselves.
    e._mixer.reset();
}

// Fixes the clock: from here until reset(), chooseClock() returns at once.
void AudioEngine::setClock(Clock clock) {
    _clockFixed = true;
    applyClock(clock);
}

void AudioEngine::applyClock(Clock clock) {
    std::lock_guard guard(_lock);
    // Time already elapsed on the game clock is credited to the voices before the clock changes.
    if (_clock == Clock::GameTime) syncAllLocked();
    _clock = clock;
    // Without this, returning to game time would count the device's playing time twice: a voice
    // last synced at 3 s and played by the device until 10 s would jump on by another 7 s.
    for (auto& v : _voices) v->syncTime = Time::time();
}

// Headless runs keep game time; a window gets a device when one opens.
void AudioEngine::chooseClock() {
    if (_clockFixed) return;
    const Backend* backend = Screen::backend();
    bool headless = !backend || backend->isHeadless();
    // The choice is made again only when the backend or its headless state changes, so a device
    // that failed to open is not retried every frame.
    if (_clockChosen && backend == _clockBackend && headless == _clockHeadless) return;
    _clockChosen = true;
    _clockBackend = backend;
    _clockHeadless = headless;
    if (headless) {
        closeDevice();
        applyClock(Clock::GameTime);
    } else if (openDevice()) {
        applyClock(Clock::Samples);
    } else {
        applyClock(Clock::GameTime);
    }
}

bool AudioEngine::openDevice() {
    if (_device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::logWarning(std::string("No audio output (") + SDL_GetError() + "): sounds keep time silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = channels;
    want.samples = deviceBufferFrames;
    want.callback = &AudioEngine::deviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our format to whatever the hardware takes.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL counts subsystem starts, so the successful one above is paired with a quit here. The
    // error text is read before that quit.
    if (!_device) {
        Debug::logWarning(std::string("No audio device (") + SDL_GetError() + "): sounds keep time silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    _devicePaused = false;
    // SDL opens devices paused; the callback is not called until this.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioEngine::closeDevice() {
    if (!_device) return;
    // _lock must not be held here: the callback takes it, and each side would wait for the other.
    SDL_CloseAudioDevice(_device);  // waits for the audio thread to leave the callback
    _device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioEngine::ensureRunning() {
    // The first start() leads here, so no device is opened, and frame() does nothing, until a
    // sound is wanted.
    if (_running) return;
    _running = true;
    chooseClock();
}

void AudioEngine::frame() {
    if (_running) tick();
}

void AudioEngine::tick() {
    chooseClock();
    {
        std::lock_guard guard(_lock);
        syncAllLocked();
        std::erase_if(_voices, [](auto& v) { return v->state == AudioVoice::State::Stopped; });
    }
    // Runs outside the locked block because its change handlers lock _lock.
    _mixer.tick(Time::deltaTimeExact());
    if (_device) {
        bool paused = Stage::paused();
        if (paused != _devicePaused) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
        _devicePaused = paused;
    }
}

std::shared_ptr<AudioVoice> AudioEngine::start(std::shared_ptr<AudioClip> clip, float volume, float pitch, bool loop,
                                               int group, double startSeconds) {
    ensureRunning();
    auto voice = std::make_shared<AudioVoice>();
    voice->volume = volume;
    voice->pitch = pitch;
    voice->loop = loop;
    voice->group = std::clamp(group, 0, AudioMixer::GroupCount - 1);
    // A null or empty clip still gives the caller a voice, already stopped and never added to the
    // list.
    voice->state = clip && clip->frameCount() > 0 ? AudioVoice::State::Playing : AudioVoice::State::Stopped;
    // Seconds become clip frames: 2.5 s at 44100 Hz is frame 110250. Values outside the clip are
    // held to its start or end.
    if (clip) voice->position = std::clamp(startSeconds * clip->sampleRate(), 0.0, double(clip->frameCount()));
    // Opening a stream's decoder is no work for the audio thread.
    if (clip && clip->stream()) voice->stream = std::make_shared<AudioStreamCursor>(clip->stream());
    voice->clip = std::move(clip);
    voice->syncTime = Time::time();
    if (voice->state == AudioVoice::State::Playing) {
        // No lock is needed yet, as no other thread can see the voice before it joins _voices.
        voice->advance(0);  // a start at or past the end of a one-shot clip ends it at once
        std::lock_guard guard(_lock);
        _voices.push_back(voice);
    }
    return voice;
}

void AudioEngine::change(AudioVoice& voice, const std::function<void(AudioVoice&)>& edit) {
    std::lock_guard guard(_lock);
    // Brings the position up to date first, so that a new pitch applies only from now on. `edit`
    // then runs with _lock held and should be brief, since the audio callback waits for it.
    syncLocked(voice);
    edit(voice);
}

AudioVoice AudioEngine::snapshot(AudioVoice& voice) {
    std::lock_guard guard(_lock);
    syncLocked(voice);
    return voice;
}

void AudioEngine::stop(AudioVoice& voice) {
    std::lock_guard guard(_lock);
    // A voice that is being heard is left to fade out in the mix, and keeps its position for that.
    // One that is silent or has no device to play it stops at once and rewinds.
    bool fade = _device && _clock == Clock::Samples && voice.state == AudioVoice::State::Playing && voice.mixedGain > 0;
    voice.state = fade ? AudioVoice::State::Releasing : AudioVoice::State::Stopped;
    if (!fade) voice.position = 0;
}

int AudioEngine::voiceCount() {
    std::lock_guard guard(_lock);
    syncAllLocked();
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](auto& v) {
        return v->state == AudioVoice::State::Playing || v->state == AudioVoice::State::Paused;
    }));
}

// Game-time clock: brings the voice's position up to the present game time.
void AudioEngine::syncLocked(AudioVoice& voice) {
    // On the sample clock mixing moves the position, so advancing it here too would count the time
    // twice.
    if (_clock != Clock::GameTime) return;
    double now = Time::time();
    // Game time that has gone backwards counts as none elapsed, so a voice is not rewound.
    double elapsed = std::max(0.0, now - voice.syncTime);
    voice.syncTime = now;
    // A fade-out left over from a device that has closed ends here.
    if (voice.state == AudioVoice::State::Releasing) voice.state = AudioVoice::State::Stopped;
    if (voice.state != AudioVoice::State::Playing || !voice.clip) return;
    // Half a second of a 44100 Hz clip at voice pitch 2 and group pitch 1 advances 44100 frames.
    voice.advance(elapsed * voice.clip->sampleRate() * voice.pitch * _groupPitch[voice.group]);
}

void AudioEngine::syncAllLocked() {
    for (auto& v : _voices) syncLocked(*v);
}

void AudioEngine::publishMixerLocked() {
    for (int g = 0; g < AudioMixer::GroupCount; ++g) {
        auto& group = _mixer.group(static_cast<AudioMixer::GroupIndex>(g));
        _groupGain[g] = _mixer.groupGain(group);
        _groupPitch[g] = _mixer.groupPitch(group);
    }
}

void AudioEngine::mix(float* out, int frames) {
    std::lock_guard guard(_lock);
    // On game time this mixes without advancing, so listening does not disturb the positions that
    // syncLocked() keeps.
    mixLocked(out, frames, _clock == Clock::Samples);
}

void AudioEngine::mixLocked(float* out, int frames, bool advance) {
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    for (auto& shared : _voices) {
        // Without advancing, a copy is rendered, and the shared voice keeps its own position and
        // state.
        AudioVoice listened = advance ? AudioVoice{} : *shared;
        AudioVoice& v = advance ? *shared : listened;
        if (!v.audible() || !v.clip) continue;
        // Clip frames consumed per output frame: a clip at half the mixer's rate, with both
        // pitches 1, steps by 0.5.
        double step = double(v.pitch) * _groupPitch[v.group] * v.clip->sampleRate() / sampleRate;
        v.render(out, frames, step, v.volume * _groupGain[v.group]);
    }
    if (advance) std::erase_if(_voices, [](auto& v) { return v->state == AudioVoice::State::Stopped; });
    // Voices are summed and can exceed full scale: 0.8 + 0.7 = 1.5 is cut to 1.0.
    for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioEngine::deviceCallback(void* self, uint8_t* stream, int length) {
    auto* engine = static_cast<AudioEngine*>(self);
    int frames = length / static_cast<int>(sizeof(float) * channels);
    // One hold of the lock covers both the clock check and the mix, so the clock cannot change
    // between them; mixLocked() is called directly because mix() would lock again.
    std::lock_guard guard(engine->_lock);
    if (engine->_clock != Clock::Samples) {
        // The device can be open while game time is in force, and SDL expects the buffer to be
        // filled, so silence is written.
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    engine->mixLocked(reinterpret_cast<float*>(stream), frames, true);
}

}  // namespace vantrel
