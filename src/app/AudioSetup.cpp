/*
 * Attaches the sound and music players, the main playlist and the remote audio host to what the
 * callers pass in.
 */
#include "app/AudioSetup.h"

#include "audio/MusicPlayList.h"
#include "audio/MusicPlayer.h"
#include "audio/RemoteAudioLoader.h"
#include "audio/SoundPlayer.h"
#include "engine/scene/Scene.h"
#include "online/Gateway.h"

namespace vantrel {

void buildAudioPlayers(Scene& scene) {
    // The Singleton() tests make a repeated call harmless: a player that already exists is kept,
    // not doubled.
    if (!SoundPlayer::Singleton()) scene.createObject("SoundPlayer")->addComponent<SoundPlayer>();
    if (!MusicPlayer::Singleton()) scene.createObject("MusicPlayer")->addComponent<MusicPlayer>();
}

void addMainMusicContext(GameObject& hub) {
    hub.addComponentWith<MusicPlayList>([](MusicPlayList& context) {
        context._onContextStart = OnContextStart::PlayIfOtherPlaylistPlaying;
        context._playListDefinition = MusicPlayListDefinition::Load("music/main");
    });
}

void wireRemoteAudio() { RemoteAudioLoader::SetServerBase(Gateway::Endpoint()); }

}  // namespace vantrel
