/*
 * Adds the playlist-fade parameter and its two snapshots to the master mixer where they are
 * absent, and silences or restores one volume parameter.
 */
#include "audio/AudioBus.h"

#include "engine/audio/AudioMixer.h"

namespace vantrel {

AudioMixer& GameMixer::setUp() {
    AudioMixer& mixer = AudioMixer::master();
    if (!mixer.getFloat(kMusicFade))
        mixer.addParameter(kMusicFade, mixer.group(AudioMixer::MusicGroup), AudioParameterKind::VolumeDecibels, 0.0f);
    if (!mixer.findSnapshot(kMusicOn)) mixer.addSnapshot(kMusicOn, {{kMusicFade, 0.0f}});
    if (!mixer.findSnapshot(kMusicOff)) mixer.addSnapshot(kMusicOff, {{kMusicFade, AudioMixer::silenceDecibels}});
    return mixer;
}

void AudioBusMute::set(bool muted) {
    AudioMixer& mixer = AudioMixer::master();
    if (muted) {
        // Only the first mute reads the level; a second would hold silence, and unmuting would
        // bring nothing back.
        if (!_heldLevel) _heldLevel = mixer.getFloat(_parameter).value_or(0.0f);
        mixer.setFloat(_parameter, AudioMixer::silenceDecibels);
    } else if (_heldLevel) {
        mixer.setFloat(_parameter, *_heldLevel);
        _heldLevel.reset();
    }
}

}  // namespace vantrel
