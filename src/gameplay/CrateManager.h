#pragma once
// Free loot in crates: at load, one crate for every PassiveCrateRate seconds since the record's
// "crate_sync" (on the free platforms in row-set order; crates with no room are lost), then one
// every ActiveCrateRate seconds of play on a random empty platform. A crate holds a level from
// 1 up to the "best_drop" of the player's best level so far, and opens with a tap. Lives on
// the hub's object.

#include <cstdint>
#include <functional>

#include "core/MonoStateMachine.h"

namespace vantrel {

class Loot;

class CrateManager : public MonoStateMachine {
public:
    static constexpr float kDropTime = 0.25f;
    static constexpr float kOpenTime = 0.25f;
    static constexpr float kPoofLife = 6.0f;

    class StateWaiting : public MonoState<CrateManager> {};
    class StateLoading : public MonoState<CrateManager> {
    public:
        void with(std::function<void()> endThread);
    };
    class StateActive : public MonoState<CrateManager> {
    public:
        void onFrame() override;
        float time() const { return _time; }

    private:
        float _time = 0.0f;
    };

    // Drops the crates owed for the time away, then starts dropping; calls `endThread` when done.
    void load(std::function<void()> endThread);
    // One crate now (the tutorial).
    void forceDrop();
    // One crate on a random empty platform, if there is one. The crate, or null.
    Loot* tryToDropACrate();
    // The level for a new crate.
    static int32_t lootType();
    // Crates owed for `away` seconds (whole crates, none for a negative stretch).
    static int32_t OwedCrates(double away);
    // Opens a loot's crate: the shell goes, the model pops out of a puff of smoke.
    static void OpenCrate(Loot& loot);

    bool active() const;

    void awake() override;
};

}  // namespace vantrel
