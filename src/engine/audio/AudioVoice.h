#pragma once
// One playing clip inside the audio engine: where it is, how loud and how fast it plays, and
// which mixer group it goes through. The engine guards every voice with its lock.

#include <memory>

#include "engine/audio/AudioClip.h"

namespace vantrel {

struct AudioVoice {
    // Releasing: stopped while audible on a device; it fades out over one mixed block, then ends.
    enum class State { Playing, Paused, Releasing, Stopped };

    std::shared_ptr<AudioClip> clip;
    // The decoding window of a streamed clip (made on first render when start() did not).
    // Copies of a voice share it: it only caches decoded frames, so any reader gets them right.
    std::shared_ptr<AudioStreamCursor> stream;
    double position = 0;  // clip frames from the start
    double syncTime = 0;  // game time at which `position` held (game-time clock)
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    int group = 0;
    State state = State::Stopped;
    float mixedGain = -1;  // gain at the end of the last mixed block; -1 before the first

    bool audible() const { return state == State::Playing || state == State::Releasing; }

    // Moves `clipFrames` ahead without output: wraps when looping, else stops at the end.
    void advance(double clipFrames);
    // Adds `frames` stereo frames into `out`, reading `step` clip frames per output frame
    // (cubic interpolation), with the gain moving from the last block's to `gain` so that a
    // change of volume does not click. Advances the voice.
    void render(float* out, int frames, double step, float gain);

    // A voice ends within this many clip frames of its clip's end, so that game time summed
    // frame by frame ends it in the frame that reaches length ÷ pitch.
    static constexpr double endTolerance = 1e-6;
};

}  // namespace vantrel
