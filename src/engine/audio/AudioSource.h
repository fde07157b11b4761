#pragma once
// A component that plays one clip at a time through a mixer group, with its own volume
// (0..1), pitch (1 = as recorded; 2 = an octave up and half as long; 0 holds the sound) and
// loop flag. Changes apply to the sound that is playing. A new clip stops the old sound;
// play() starts the clip from its beginning, also when it was playing. Disabling or destroying
// the source stops its sound.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"
#include "engine/scene/Component.h"

namespace vantrel {

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return _volume; }
    void setVolume(float volume);
    float pitch() const { return _pitch; }
    void setPitch(float pitch);
    bool loop() const { return _loop; }
    void setLoop(bool loop);
    // Null plays through the master group.
    AudioMixerGroup* outputAudioMixerGroup() const { return _group; }
    void setOutputAudioMixerGroup(AudioMixerGroup* group);

    // A source that is disabled or on an inactive object does not play (with a warning).
    void play();
    void stop();
    void pause();
    void unPause();
    // Playing and not paused.
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip (0 when stopped); setting it moves a playing or paused sound.
    double time() const;
    void setTime(double seconds);

    void onDisable() override;
    void onDestroy() override;

private:
    int groupIndex() const;
    void edit(const std::function<void(AudioVoice&)>& change);

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    AudioMixerGroup* _group = nullptr;
    std::shared_ptr<AudioVoice> _voice;
};

}  // namespace vantrel
