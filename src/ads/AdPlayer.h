#pragma once
// The game's one entry to advertising. It starts the platform's ad service, builds one
// AdPlacement per row of the game data's `ad_placements` table with one driver per format
// shared among them, answers whether a placement can show an ad now, plays it, and tells
// listeners when a placement's format has finished loading.
//
// On a device without an ad service every placement counts as loaded and available and
// every play succeeds at once; OnPlacementLoaded fires for every row 2 seconds after start.
//
// Rows that cannot be used (an unknown `ad_type`, a negative delay, a missing column) are
// skipped with one log line each; a later row with the same id replaces the earlier.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "ads/AdPlacement.h"
#include "ads/AdType.h"
#include "ads/AdTypeDriver.h"
#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"

namespace vantrel {

class AdPlayer : public MonoStateMachine {
public:
    using Callback = std::function<void(bool)>;

    // The one ad player; the first read makes an object "AdPlayer" with it.
    static AdPlayer& Singleton();
    static bool Exists() { return static_cast<bool>(sSingleton); }
    static void Initialize() { Singleton(); }

    static bool IsAvailable(int32_t adPlacementId);
    static bool IsPlacementLoaded(int32_t adPlacementId);
    // `callback(success)` runs once, when given.
    static void Play(int32_t adPlacementId, Callback callback = {});
    // Blocks a placement for `time` seconds from now.
    static void CoolDown(int32_t placementId, float time);
    static Event<int32_t>& OnPlacementLoaded() { return sOnPlacementLoaded; }
    // Called by a driver, in the frame after its loading attempt ended.
    static void ReportLoaded(AdTypeDriver* driver);
    // Fresh class-wide state, for test fixtures.
    static void ResetStatics();

    bool isAvailable(int32_t id) const;
    bool isPlacementLoaded(int32_t id) const;
    void play(int32_t id, Callback callback);
    void coolDown(int32_t id, float time);
    bool notSupported() const;
    const std::map<int32_t, std::shared_ptr<AdPlacement>>& placements() const { return _adPlacements; }
    std::shared_ptr<AdTypeDriver> driver(AdType type) const;

    void start() override;
    void onDestroy() override;

    class StateInitializing;
    class StateReady;
    class StateNotSupported;

private:
    void buildPlacements();
    void sendFakeFlags();
    std::shared_ptr<AdTypeDriver> driverFor(AdType type);

    static inline Ref<AdPlayer> sSingleton;
    static inline Event<int32_t> sOnPlacementLoaded;

    std::map<AdType, std::shared_ptr<AdTypeDriver>> _drivers;
    std::map<int32_t, std::shared_ptr<AdPlacement>> _adPlacements;
};

class AdPlayer::StateInitializing : public MonoState<AdPlayer> {
public:
    void enter() override;
};

class AdPlayer::StateReady : public MonoState<AdPlayer> {};

class AdPlayer::StateNotSupported : public MonoState<AdPlayer> {
public:
    void enter() override;
};

}  // namespace vantrel
