// Choosing the clock: a windowed backend mixes for an SDL audio device; when none opens, the
// sound keeps game time and says so once.

#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A backend that reports a window, so the audio engine asks SDL for a device.
class WindowedBackend : public HeadlessBackend {
public:
    bool isHeadless() const override { return false; }
};

class AudioDevice : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Engine::instance().setBackend(std::make_unique<WindowedBackend>());
    }
    void TearDown() override {
        AudioTest::TearDown();
        unsetenv("SDL_AUDIODRIVER");
    }
};

}  // namespace

TEST_F(AudioDevice, AWindowMixesForADeviceAndHeadlessRunsKeepGameTime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSource* source = makeSource(sineClip(440, 2.0));
    source->play();
    if (!AudioEngine::instance().hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_EQ(AudioEngine::instance().clock(), AudioEngine::Clock::Samples);
    frames(2);
    EXPECT_TRUE(source->isPlaying());

    // Back to a headless backend: the device closes and the voice goes on by game time.
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
    frames(1);
    EXPECT_FALSE(AudioEngine::instance().hasDevice());
    EXPECT_EQ(AudioEngine::instance().clock(), AudioEngine::Clock::GameTime);
    double before = source->time();
    frames(6);
    EXPECT_NEAR(source->time() - before, 0.1, 1e-9);
}

TEST_F(AudioDevice, WithoutADeviceSoundKeepsGameTimeAfterOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    AudioSource* source = makeSource(sineClip(440, 0.5));
    source->play();
    frames(60);
    EXPECT_FALSE(AudioEngine::instance().hasDevice());
    EXPECT_EQ(AudioEngine::instance().clock(), AudioEngine::Clock::GameTime);
    EXPECT_EQ(log.count("sounds keep time silently", LogType::Warning), 1);
    EXPECT_FALSE(source->isPlaying());
}
