#pragma once
// The game's sound: the sound and music players, made before anything can play a sound, and
// the main scene's music context on the hub's object.

namespace vantrel {

class GameObject;
class Scene;

// "SoundPlayer" and "MusicPlayer", kept across scene loads.
void buildAudioPlayers(Scene& scene);
// The main playlist ("music/main") with its rule, on the hub's object.
void addMainMusicContext(GameObject& hub);
// Server paths of remote audio are fetched from the gateway's host.
void wireRemoteAudio();

}  // namespace vantrel
