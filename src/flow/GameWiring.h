#pragma once
// The game's wiring: every hook that a lower layer offers and the screens, the tutorial or the
// flow answer is filled here, in the order the game starts, so one file shows how the game is
// put together. The hooks are class-wide state: Engine::reset() clears them with the rest, and
// whoever starts the game again (the app, a test that builds the game or its screens) wires it
// again with wireGame().

namespace vantrel {

// The data layer and the online services into their boot steps (settings, error reporting,
// authentication, game-data load and server check, analytics, gateway, bucket tests, masks,
// attribution, notifications): first, before the ad service is picked.
void wireOnlineBoot();

// The screens, the privacy boot steps and the tutorial: as the main scene is built, before the
// hub starts the boot. `playTutorial` false: a first start marks the guided tutorial as seen
// without playing it.
void wireGame(bool playTutorial = true);

}  // namespace vantrel
