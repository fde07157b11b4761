#pragma once
// Where the layers above meet the gameplay managers. Gameplay never includes a screen or a
// popup: it raises events that they subscribe to, and calls the few hooks below that they fill
// at start-up. Every hook is optional; unset, gameplay does the plain thing named at each.
//
// Events on the managers (all raised synchronously on the main thread; find the managers with
// Game::Get<T>()):
//
//   LootManager::onMerge(Loot& made)          after every completed merge, with the new loot
//   LootManager::onNewLevel(int level)        the first loot ever of a level has been created
//                                             (level 1 included), before its discovery popup
//   LootManager::onNoSpace()                  a purchase found every platform full
//   LootManager::onLootCreated(Loot&)         a loot object was made (bought, merged, dropped)
//   VantrelTouchManager::onLootDragBegin(Loot&), onLootDrag(glm::vec2 screenPos),
//                        onLootDragEnd(Loot&) a drag of a loot (after the drop was resolved)
//   VantrelTouchManager::onLootTap(Loot&)     a tap on a loot (a crate too), after it was handled
//   VantrelTouchManager::onPlatformTap(Platform&)  a tap on a platform that holds no loot
//   PayoutManager::onHit(Loot&, double payout) a hit paid coins (interval, tap, hammer)
//   PlatformManager::onArranged()             the platforms were laid out again
//   GameplayHooks::onFellAsleep(), onAwaken() raised by the sleep manager; the payout manager
//                                             stops and resumes the interval payouts on them
//
// Calls others make (see each header): LootManager::buyLoot / createLoot / move / merge /
// deleteLoot / getById / dragged, PlatformManager::getById / nextEmtyPlatofmr /
// randomEmptyPlatform / givePlatform / giveGrass, Mediator::*, PayoutManager::cps /
// hitMe / delayedHitMe, User::nextCost(typeId), Coins::balance / add / spend.

#include <functional>
#include <string>

#include "engine/base/Event.h"

namespace vantrel {

class Loot;

struct GameplayHooks {
    // Opens the discovery popup of a level and calls `closed` once the player has closed it;
    // the platforms the level gives are added then. Unset: they are added at once.
    static inline std::function<void(int level, std::function<void()> closed)> showDiscovery;
    // A drop on the trash can (a collider tagged "trash"). Unset: the loot is deleted.
    static inline std::function<void(Loot&)> trash;
    // A tap on a loot still shut in its crate. Unset: the crate stays shut.
    static inline std::function<void(Loot&)> openCrate;
    // Whether the income doubler runs. Unset: the record's "double_until" is at least a whole
    // second ahead of now.
    static inline std::function<bool()> doublerActive;
    // Settles the time away at the given income (coins per second), at every start of the
    // game and every awakening. Unset: nothing is paid for time away.
    static inline std::function<void(float cps)> settleAway;
    // The fifth load of the main game flow (crates). Unset: it finishes at once.
    static inline std::function<void(std::function<void()> done)> loadCrates;
    // Plays a sound effect by name. Unset: the sound player, when there is one. Never blocks.
    static inline std::function<void(const std::string& name, float volume, float pitch)> playSound;

    // Raised by the sleep manager.
    static inline Event<> onFellAsleep;
    static inline Event<> onAwaken;

    // Back to nothing set, for test fixtures.
    static void ResetStatics();
};

namespace Gameplay {
// The sound `name` through the hook, if any.
void PlaySound(const std::string& name, float volume = 1.0f, float pitch = 1.0f);
// The doubler's state through the hook, else from the record.
bool DoublerActive();
}  // namespace Gameplay

}  // namespace vantrel
