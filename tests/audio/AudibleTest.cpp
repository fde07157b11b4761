// What reaches the speakers: the music of the main playlist and an effect both sound in the
// mixed output, and each mute silences its own bus and nothing else.

#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "audio/MusicPlayList.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

float peakOfNextBlocks(int blocks = 1) {
    std::vector<float> block(AudioEngine::deviceBufferFrames * AudioEngine::channels);
    float peak = 0;
    for (int b = 0; b < blocks; ++b) {
        AudioEngine::instance().mix(block.data(), AudioEngine::deviceBufferFrames);
        for (float s : block) peak = std::max(peak, std::abs(s));
    }
    return peak;
}
float peakOfNextBlock() { return peakOfNextBlocks(1); }

}  // namespace

TEST_F(AudioPlayersTest, MusicAndEffectsSoundAndEachMuteSilencesOnlyItsBus) {
    makeSoundPlayer();
    MusicPlayer* music = makeMusicPlayer();
    auto main = MusicPlayListDefinition::Load("music/main");
    ASSERT_NE(main, nullptr);
    ASSERT_GE(main->trackCount(), 1);
    ASSERT_NE((*main)[0]->clip(), nullptr) << "every track has its own clip to fall back on";
    hub->gameObject().addComponentWith<MusicPlayList>([&](MusicPlayList& p) { p._playListDefinition = main; });
    frames(2);
    ASSERT_TRUE(music->isPlaying());
    seconds(1);  // past the quiet start of the loop

    // Offline rendering, block by block, as the device would ask for it.
    AudioEngine::instance().setClock(AudioEngine::Clock::Samples);
    float musicAlone = peakOfNextBlock();
    EXPECT_GT(musicAlone, 0.01f);
    SoundPlayer::PlaySound("explode");
    float both = peakOfNextBlock();
    EXPECT_GT(both, 0.01f);

    MusicPlayer::Mute(true);
    SoundPlayer::PlaySound("explode");
    EXPECT_GT(peakOfNextBlock(), 0.01f) << "effects sound with the music muted";
    SoundPlayer::Mute(true);
    peakOfNextBlock();  // the level moves to silence within one block, without a click
    EXPECT_LT(peakOfNextBlock(), 1e-4f);
    MusicPlayer::Mute(false);
    seconds(2);  // its fade-in runs on game time
    EXPECT_GT(peakOfNextBlocks(44), 0.01f) << "music comes back while effects stay muted";
}
