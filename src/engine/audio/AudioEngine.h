#pragma once
// Our own mixer of voices into one SDL audio stream, and the clock that voices keep.
//
// Two clocks:
//   GameTime  without a device (the headless backend, or no audio device could be opened):
//             voices advance by game time, so a clip plays for exactly length ÷ pitch seconds
//             of game time; it has ended in the first frame whose time reaches that.
//   Samples   with a device: voices advance by the samples mixed for it on SDL's audio thread.
//             Tests and tools choose it with setClock() to render offline through mix().
// The clock is chosen for each backend the engine runs with, unless setClock() fixed it.
//
// Frame work: the engine owns one audio engine per engine instance (Engine::reset() makes a
// fresh one) and calls frame() at its audio step. Until the first voice or transition the step
// does nothing, so a game that never plays a sound never opens a device; after it, the step
// chooses the clock, removes ended voices, ticks the mixer's snapshot transitions by the
// frame's game time, and holds the device while the app is paused.
//
// Threads: the main thread owns voices and the mixer; the audio thread only mixes. Every
// voice field is read and written under the engine's lock.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"

namespace vantrel {

class Backend;

class AudioEngine {
public:
    static constexpr int sampleRate = 44100;
    static constexpr int channels = 2;
    static constexpr int deviceBufferFrames = 1024;
    enum class Clock { GameTime, Samples };

    static AudioEngine& instance();
    // Stops every voice, closes the device, lets the clock be chosen again and restores the
    // mixer's built-in parameters: a fresh start for tests.
    static void reset();
    ~AudioEngine();

    AudioMixer& mixer() { return _mixer; }
    Clock clock() const { return _clock; }
    // Fixes the clock. Samples without a device means voices move only when mix() is called.
    void setClock(Clock clock);
    bool hasDevice() const { return _device != 0; }

    // A new playing voice; `startSeconds` into the clip.
    std::shared_ptr<AudioVoice> start(std::shared_ptr<AudioClip> clip, float volume, float pitch, bool loop, int group,
                                      double startSeconds = 0);
    // Runs `edit` on the voice under the lock, once the voice has caught up with game time.
    void change(AudioVoice& voice, const std::function<void(AudioVoice&)>& edit);
    // The voice as of now (caught up with game time); a copy, safe to read.
    AudioVoice snapshot(AudioVoice& voice);
    // Ends the voice; on a device an audible one fades out over one block first.
    void stop(AudioVoice& voice);
    // Voices playing or paused.
    int voiceCount();

    // Overwrites `frames` stereo frames of `out` with the mix of every voice. With the game-time
    // clock this only listens: voices keep their place.
    void mix(float* out, int frames);

    // Starts the frame work (the first voice or transition calls it).
    void ensureRunning();
    // The engine's audio step.
    void frame();

private:
    friend class Engine;
    AudioEngine();
    void tick();
    void chooseClock();
    void applyClock(Clock clock);
    bool openDevice();
    void closeDevice();
    void syncLocked(AudioVoice& voice);
    void syncAllLocked();
    void publishMixerLocked();
    void mixLocked(float* out, int frames, bool advance);
    static void deviceCallback(void* self, uint8_t* stream, int length);

    std::mutex _lock;
    AudioMixer _mixer;
    std::vector<std::shared_ptr<AudioVoice>> _voices;
    std::array<float, AudioMixer::GroupCount> _groupGain{};
    std::array<float, AudioMixer::GroupCount> _groupPitch{};
    Clock _clock = Clock::GameTime;
    bool _clockFixed = false;
    bool _clockChosen = false;
    const Backend* _clockBackend = nullptr;  // the backend the clock was chosen for
    bool _clockHeadless = true;
    uint32_t _device = 0;  // SDL_AudioDeviceID
    bool _devicePaused = false;
    bool _running = false;
    static inline AudioEngine* sCurrent = nullptr;  // the running engine's (set by the engine); kept across resets: set as it starts, cleared as it goes
};

}  // namespace vantrel
