/*
 * Turns a context's start rule into at most one play() call on the music player. Without a player,
 * SingletonExists() throws, so neither method returns quietly.
 */
#include "audio/MusicPlayList.h"

#include "audio/MusicPlayer.h"
#include "engine/platform/Log.h"

namespace vantrel {

void MusicPlayList::startDecision() {
    if (!MusicPlayer::SingletonExists()) return;
    MusicPlayer& player = *MusicPlayer::Singleton();
    // Comes before the playlist check because this rule needs no playlist.
    if (_onContextStart == OnContextStart::NoMusic) {
        player.play(nullptr);
        return;
    }
    if (!_playListDefinition) {
        Debug::logError("Play list not defined in context module");
        return;
    }
    switch (_onContextStart) {
    case OnContextStart::AlwaysPlay:
        player.play(_playListDefinition);
        break;
    case OnContextStart::PlayIfNothingElsePlaying:
        if (!player.currentPlaylist()) player.play(_playListDefinition);
        break;
    case OnContextStart::PlayIfOtherPlaylistPlaying:
        // Compares pointers, so the same shared playlist goes on undisturbed; with nothing playing
        // the pointers differ and it starts.
        if (player.currentPlaylist() != _playListDefinition) player.play(_playListDefinition);
        break;
    case OnContextStart::NoMusic:
        break;
    }
}

void MusicPlayList::forcePlay() {
    if (MusicPlayer::SingletonExists()) MusicPlayer::Singleton()->play(_playListDefinition);
}

}  // namespace vantrel
