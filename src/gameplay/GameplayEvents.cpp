/*
 * Clears the class-wide hooks and events, and answers sound and doubler requests from a filled
 * hook first, then from the sound player or the player's record.
 */
#include "gameplay/GameplayEvents.h"

#include <cmath>

#include "core/Game.h"
#include "audio/SoundPlayer.h"
#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "store/User.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kGameplayHooksResets = ResetRegistry::add("GameplayHooks", [] {
    GameplayHooks::ResetStatics();
});

// A new hook or event needs its line here too, or it would outlive a reset.
void GameplayHooks::ResetStatics() {
    showDiscovery = nullptr;
    trash = nullptr;
    openCrate = nullptr;
    doublerActive = nullptr;
    settleAway = nullptr;
    loadCrates = nullptr;
    playSound = nullptr;
    onFellAsleep.clear();
    onAwaken.clear();
}

namespace Gameplay {

void PlaySound(const std::string& name, float volume, float pitch) {
    if (GameplayHooks::playSound) GameplayHooks::playSound(name, volume, pitch);
    else if (SoundPlayer::Singleton()) SoundPlayer::PlaySound(name, volume, pitch);
}

bool DoublerActive() {
    if (GameplayHooks::doublerActive) return GameplayHooks::doublerActive();
    User* me = Game::Me();
    if (!me) return false;
    double until = me->get<double>("double_until");
    // Rounding down makes the last part second count as over: 0.9 seconds left gives false, 1.5
    // gives true.
    return std::floor(until - Helpers::UnixSystemTime()) > 0;
}

}  // namespace Gameplay
}  // namespace vantrel
