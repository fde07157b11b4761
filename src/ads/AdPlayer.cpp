/*
 * Turns the placement table into playable placements and answers requests by id through static
 * calls that forward to a single scene component. start() picks the mode: without a supported
 * service, requests are answered without looking at any placement; otherwise the service is
 * initialized and the rows are checked and built on the way to StateReady. Placements of one
 * format share a driver from _drivers, and a driver's load report is fanned out to listeners as
 * placement ids.
 */
#include "ads/AdPlayer.h"

#include "ads/AdService.h"
#include "ads/AdTypeBanner.h"
#include "ads/AdTypeInterstitial.h"
#include "ads/AdTypeRewarded.h"
#include "core/Game.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/Engine.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kAdPlayerResets = ResetRegistry::add("AdPlayer", [] {
    AdPlayer::ResetStatics();
});

namespace {
constexpr const char* kTable = "ad_placements";

// Why a row cannot be a placement, or empty when it can.
std::string rowProblem(const TypeRow& row) {
    // Presence comes first because the checks below read these columns. The first problem found is
    // returned, so a row gets one log line.
    for (const char* column : {"id", "ad_type", "start_delay", "cooldown", "active"})
        if (!row.has(column)) return std::string("has no ") + column;
    if (!row.getRaw("id").is_number() && !row.getRaw("id").is_string()) return "has no usable id";
    // buildPlacements dereferences the parsed type without testing it and relies on this check.
    if (!parseAdType(row.getRaw("ad_type")))
        return "has an unknown ad_type " + row.getRaw("ad_type").dump();
    if (row.get<int32_t>("start_delay") < 0) return "has a negative start_delay";
    if (row.get<int32_t>("cooldown") < 0) return "has a negative cooldown";
    return {};
}
}  // namespace

AdPlayer& AdPlayer::Singleton() {
    if (!sSingleton) {
        GameObject* go = Engine::instance().scene().createObject("AdPlayer");
        sSingleton = go->addComponent<AdPlayer>();
    }
    return *sSingleton;
}

void AdPlayer::ResetStatics() {
    sSingleton.reset();
    sOnPlacementLoaded.clear();
}

bool AdPlayer::IsAvailable(int32_t id) { return Singleton().isAvailable(id); }
bool AdPlayer::IsPlacementLoaded(int32_t id) { return Singleton().isPlacementLoaded(id); }
void AdPlayer::Play(int32_t id, Callback callback) { Singleton().play(id, std::move(callback)); }
void AdPlayer::CoolDown(int32_t id, float time) { Singleton().coolDown(id, time); }

// False until start() has chosen StateNotSupported, so an earlier request falls through to the
// still empty placement map and is answered with false.
bool AdPlayer::notSupported() const { return static_cast<bool>(std::dynamic_pointer_cast<StateNotSupported>(state())); }

void AdPlayer::start() {
    AdService& service = AdService::instance();
    if (!service.isSupported()) {
        toState<StateNotSupported>();
        return;
    }
    // Without the table the service is not initialized and no placement is built: the player goes
    // straight to StateReady, where each id is unknown and a play reports false.
    if (TypeSelect::Exists(kTable)) {
        if (Settings::Verbose) Debug::log("Initializing the ad service");
        bool android = Application::platform() == RuntimePlatform::Android;
        // Initialized before StateInitializing is requested, since entering that state creates the
        // drivers that work with the service.
        service.initialize(android ? Settings::AdsGameIdAndroid : Settings::AdsGameIdIOS, Settings::AdsTestMode);
        toState<StateInitializing>();
        return;
    }
    toState<StateReady>();
}

void AdPlayer::onDestroy() {
    MonoStateMachine::onDestroy();
    _adPlacements.clear();
    _drivers.clear();
    // Cleared only when it still points here, so destroying an older player leaves a newer one
    // registered.
    if (sSingleton.get() == this) sSingleton.reset();
}

std::shared_ptr<AdTypeDriver> AdPlayer::driver(AdType type) const {
    auto it = _drivers.find(type);
    return it == _drivers.end() ? nullptr : it->second;
}

// Creates a format's driver when its first usable row asks for it: two Rewarded rows and one
// Banner row give two drivers, and no Interstitial driver exists.
std::shared_ptr<AdTypeDriver> AdPlayer::driverFor(AdType type) {
    if (auto existing = driver(type)) return existing;
    std::shared_ptr<AdTypeDriver> made;
    switch (type) {
        case AdType::Rewarded: made = std::make_shared<AdTypeRewarded>(); break;
        case AdType::Interstitial: made = std::make_shared<AdTypeInterstitial>(); break;
        case AdType::Banner: made = std::make_shared<AdTypeBanner>(); break;
    }
    _drivers[type] = made;
    return made;
}

void AdPlayer::buildPlacements() {
    TypeTablePtr table = TypeSelect::Select(kTable);
    if (!table) return;
    for (const auto& entry : *table) {
        const TypeRowPtr& row = entry.row;
        std::string problem = rowProblem(*row);
        if (!problem.empty()) {
            Debug::logWarning("Ad placement row " + entry.key + " " + problem + "; skipped");
            continue;
        }
        AdType type = *parseAdType(row->getRaw("ad_type"));
        auto placement = std::make_shared<AdPlacement>(row, type, driverFor(type));
        // try_emplace leaves an existing entry untouched, so for a repeated id the warning can
        // still name the earlier row before it is replaced.
        auto [it, fresh] = _adPlacements.try_emplace(placement->id(), placement);
        if (!fresh) {
            Debug::logWarning("Ad placement row " + it->second->type()->idText() + " has the same id " +
                              std::to_string(placement->id()) + " as row " + entry.key + "; row " + entry.key +
                              " replaces it");
            it->second = placement;
        }
    }
}

bool AdPlayer::isAvailable(int32_t id) const {
    // Tested before the lookup, so without a service even an id that has no row counts as
    // available.
    if (notSupported()) return true;
    auto it = _adPlacements.find(id);
    return it != _adPlacements.end() && it->second->isAvailable();
}

bool AdPlayer::isPlacementLoaded(int32_t id) const {
    if (notSupported()) return true;
    auto it = _adPlacements.find(id);
    // Asks the driver alone: cool-downs, the start delay and the active flag do not matter here,
    // so a loaded placement may still be unavailable.
    return it != _adPlacements.end() && it->second->driver()->isLoaded();
}

void AdPlayer::play(int32_t id, Callback callback) {
    if (notSupported()) {
        if (callback) callback(true);
        return;
    }
    auto it = _adPlacements.find(id);
    if (it == _adPlacements.end()) {
        if (callback) callback(false);
        return;
    }
    // Held for the call: the caller's callback may run inside it.
    std::shared_ptr<AdPlacement> placement = it->second;
    placement->play(std::move(callback));
}

void AdPlayer::coolDown(int32_t id, float time) {
    if (notSupported()) return;
    auto it = _adPlacements.find(id);
    if (it != _adPlacements.end()) it->second->coolDown(time);
}

// The pointer is only compared, never dereferenced. If placements 1 and 4 share the reporting
// driver and 2 has another, listeners get 1 and then 4, in the map's ascending order.
void AdPlayer::ReportLoaded(AdTypeDriver* driver) {
    // Tests sSingleton directly, because Singleton() would create a player just to deliver a
    // report.
    if (!sSingleton || sOnPlacementLoaded.empty()) return;
    // Ids first: a listener may play an ad or even drop the player.
    std::vector<int32_t> ids;
    for (const auto& [id, placement] : sSingleton->_adPlacements)
        if (placement->driver().get() == driver) ids.push_back(id);
    for (int32_t id : ids) sOnPlacementLoaded.raise(id);
}

void AdPlayer::sendFakeFlags() {
    // Nothing is stored for later: a listener added after this call does not hear these ids.
    if (!TypeSelect::Exists(kTable) || sOnPlacementLoaded.empty()) return;
    std::vector<int32_t> ids;
    // Reads the table itself because _adPlacements is empty in this mode. Rows that rowProblem
    // would reject are therefore announced too, as long as they have an id.
    for (const auto& entry : *TypeSelect::Select(kTable)) {
        try {
            ids.push_back(entry.row->id());
        } catch (const TypeDataError&) {
            // Logged by the row; a row without an id names no placement.
        }
    }
    for (int32_t id : ids) sOnPlacementLoaded.raise(id);
}

void AdPlayer::StateInitializing::enter() {
    MonoState::enter();
    // Placements must exist before StateReady, which has no code of its own to build them.
    m->buildPlacements();
    toState<StateReady>();
}

void AdPlayer::StateNotSupported::enter() {
    MonoState::enter();
    // The delayed call holds a Ref and tests it when it runs, so nothing is raised if the player
    // is gone by then.
    Ref<AdPlayer> player(m);
    if (Game* hub = Game::Singleton())
        hub->DelayedCallback([player] {
            if (player) player->sendFakeFlags();
        }, 2.0f);
}

}  // namespace vantrel
