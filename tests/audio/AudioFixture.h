#pragma once
// A headless engine with a hub, fresh audio and fresh players for every test, and clips made
// from sines whose length is known to the sample.

#include <cmath>
#include <memory>
#include <string>

#include "audio/MusicPlayListDefinition.h"
#include "audio/MusicPlayer.h"
#include "audio/RemoteAudioLoader.h"
#include "audio/SoundPlayer.h"
#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/PlayerPrefs.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"
#include "support/TestSupport.h"

namespace vantrel::test {

class AudioPlayersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hub = scene().createObject("Game")->addComponent<Game>();
    }

    SoundPlayer* makeSoundPlayer() { return scene().createObject("SoundPlayer")->addComponent<SoundPlayer>(); }
    MusicPlayer* makeMusicPlayer() { return scene().createObject("MusicPlayer")->addComponent<MusicPlayer>(); }
    // What a restart keeps: the preferences file, read again by a new process.
    void restartAudio() {
        for (const char* name : {"SoundPlayer", "MusicPlayer"})
            if (GameObject* o = scene().find(name)) scene().destroy(o);
        // The frame lets the destroyed players go before the statics they use are reset.
        frames(1);
        AudioEngine::reset();
        SoundPlayer::ResetStatics();
        MusicPlayer::ResetStatics();
        // Dropping the values in memory first means that what load brings back really came from
        // the file.
        PlayerPrefs::unload();
        PlayerPrefs::load();
    }
    // An unknown parameter gives -1234, a value that stands out in a failure message, instead of
    // an error.
    static float mixerValue(const char* name) { return AudioMixer::master().getFloat(name).value_or(-1234.0f); }

    Game* hub = nullptr;
};

inline std::shared_ptr<AudioClip> toneClip(double seconds, double hz = 440, std::string name = "tone") {
    // Rounded to whole samples, one per frame as the clip is mono. At a rate of 44100, for
    // instance, 0.25 s would be 11025 samples.
    auto frames = static_cast<size_t>(std::lround(seconds * AudioEngine::sampleRate));
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / AudioEngine::sampleRate));
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), 1, AudioEngine::sampleRate);
}

}  // namespace vantrel::test
