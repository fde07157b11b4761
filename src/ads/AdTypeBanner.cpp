/*
 * Finds the banner's service placement name in the settings, then polls the service from
 * StateLoading until StateShowing can put the banner up.
 */
#include "ads/AdTypeBanner.h"

#include "ads/AdService.h"
#include "core/Game.h"
#include "engine/platform/Log.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"

namespace vantrel {

AdTypeBanner::AdTypeBanner() {
    if (Settings::Verbose) Debug::log("Starting Banner Driver");
    // A settings row named "BannerPlacementName" names the service's banner placement.
    if (TypeSelect::Exists("settings")) {
        // The first matching row with a value wins; without one the default name stays.
        for (const auto& entry : *TypeSelect::Select("settings")) {
            const TypeRow& row = *entry.row;
            if (row.getOrDefault<std::string>("name", "") == "BannerPlacementName" && row.has("value")) {
                _placementName = row.get<std::string>("value");
                break;
            }
        }
    }
    if (Settings::Verbose) Debug::log("Placement Name: " + _placementName);
    // Comes last because entering StateLoading checks the service at once, using _placementName.
    toState<StateLoading>();
}

AdTypeBanner::~AdTypeBanner() { dispose(); }

void AdTypeBanner::play(Callback callback) {
    if (callback) callback(false);
}

void AdTypeBanner::StateLoading::enter() {
    State::enter();
    waitForAds();
}

void AdTypeBanner::StateLoading::waitForAds() {
    if (exited()) return;
    if (Settings::Verbose) Debug::log("Waiting for ads to be ready...");
    ++_checks;
    if (AdService::instance().isBannerReady(m->_placementName)) {
        toState<StateShowing>();
        return;
    }
    // The first check schedules the next after 0 s and raises _wait to 1. The tenth schedules
    // after 9 s and raises it to 10, so the eleventh stops here. Without a Game, nothing follows
    // the first check.
    if (_wait > 9) return;
    if (Game* hub = Game::Singleton()) hub->DelayedCallback(guarded([this] { waitForAds(); }), float(_wait));
    _wait += 1;
}

void AdTypeBanner::StateShowing::enter() {
    State::enter();
    Debug::log("Banners are ready, showing");
    AdService::instance().showBanner(m->_placementName);
}

}  // namespace vantrel
