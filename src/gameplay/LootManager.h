#pragma once
// The loot on the board: builds the objects from the player's rows, buys, creates, moves,
// swaps and merges loot, decides what a drop does, counts every level the player has had and
// reports new ones. Lives on the hub's object.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "store/ZorvaneRow.h"

namespace vantrel {

class Loot;
class Platform;

class LootManager : public MonoStateMachine {
public:
    static constexpr float kMergeTime = 0.45f;

    // Results of buyLoot.
    static constexpr int kBought = 1;
    static constexpr int kTooExpensive = -1;
    static constexpr int kNoSpace = -2;
    static constexpr int kNotPlaying = 0;

    Event<Loot&> onMerge;
    Event<int> onNewLevel;
    Event<> onNoSpace;
    Event<Loot&> onLootCreated;

    class StateWaiting : public MonoState<LootManager> {};
    class StateLoading : public MonoState<LootManager> {
    public:
        void with(std::function<void()> callback);
    };
    class StatePlaying : public MonoState<LootManager> {
    public:
        void enter() override;
        void exit() override;
        int buyLoot(int32_t typeId);

    private:
        void newLoot(ZorvaneRow& row);
        void showDiscovery(int32_t typeId);
        EventHandle _onAdd;
    };

    // Builds the loot objects, then calls `callback`; only from StateWaiting.
    void load(std::function<void()> callback);

    // Every live loot, in creation order.
    std::vector<Loot*> lootList() const;
    Loot* getById(int32_t lootId) const;
    // Buys one loot of a level at User::nextCost; only while playing. One of the results above.
    int buyLoot(int32_t typeId);
    // Resolves a drop: `hits` are the ray hits under the finger where the drag ended, in the
    // order the physics query gave them.
    void dragged(Loot& loot, const std::vector<RaycastHit>& hits);
    void merge(Loot& loot, Loot& mergeTarget);
    void move(Loot& loot, Platform& moveTarget);
    void deleteLoot(Loot& loot);
    // A new loot row and object; `platform` null: the next empty platform. Null when no
    // platform is free (the row stays and finds a platform at the next start).
    Loot* createLoot(int32_t type, Platform* platform, bool instantPlacement,
                     std::optional<glm::vec3> spawnLocation = std::nullopt, bool inCrate = false);
    // Puts the first loot onto platform 1 when platform 1 is empty (the tutorial's tap target).
    void forceLootOnPlatform1();
    void showNoSpace();
    // Merges whose animation is still running.
    int mergesRunning() const { return _mergesRunning; }

    // The highest level of the game data (0 without a `loots` table).
    static int32_t TopLevel();

    void awake() override;

private:
    Loot* build(ZorvaneRowPtr row);
    void forget(Loot& loot);
    void completeMerge(Ref<Loot> loot, Ref<Loot> target, int32_t platformId, int32_t newType, Ref<GameObject> pivot);

    std::vector<Ref<Loot>> _lootList;
    int _mergesRunning = 0;
};

}  // namespace vantrel
