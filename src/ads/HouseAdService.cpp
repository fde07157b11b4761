/*
 * Keeps one Fill per placement id and takes it from asked for to ready or to no fill. request
 * creates the entry with its due time, tick fills the due ones and raises the events, show uses a
 * fill up and opens the overlay, and closed restores the game and schedules the next fill.
 * _showing is shared by the placements, so one video runs at a time, and _lastProduct steers the
 * next pick away from the promotion shown last.
 */
#include "ads/HouseAdService.h"

#include <limits>

#include "ads/HouseAdBanner.h"
#include "ads/HouseAdOverlay.h"
#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace vantrel {

void HouseAdHost::update() {
    // The pointer is compared with the installed service before it is used, so a host whose
    // service has been replaced does not call into it.
    if (service && &AdService::instance() == service) service->tick();
}

void HouseAdService::initialize(const std::string& gameId, bool testMode) {
    Debug::log("House ads started for game " + gameId + (testMode ? " (test mode)" : ""));
    ensureHost();
}

void HouseAdService::ensureHost() {
    if (_host) return;
    Scene& scene = Engine::instance().scene();
    GameObject* go = scene.createObject("HouseAds");
    scene.dontDestroyOnLoad(go);
    auto* host = go->addComponent<HouseAdHost>();
    host->service = this;
    _host = host;
}

HouseAdService::Fill& HouseAdService::request(const std::string& placementId) {
    // An existing entry is left alone, so asking every frame does not push its due time back:
    // first asked for at 10.0, it is due at 11.5.
    auto [it, fresh] = _fills.try_emplace(placementId);
    if (fresh) {
        ensureHost();
        it->second.readyAt = Time::unscaledTime() + kFillDelay;
    }
    return it->second;
}

void HouseAdService::tick() {
    double now = Time::unscaledTime();
    for (auto& [id, fill] : _fills) {
        if (fill.ready || fill.noFill || now < fill.readyAt) continue;
        std::optional<HousePromo> promo = HousePromos::Pick(_lastProduct);
        std::string placement = id;  // the events' listeners may ask for more placements
        if (!promo) {
            fill.noFill = true;
            Debug::log("House ads: no promotion to fill " + placement);
            onContentStateChanged.raise(placement, AdPlacementState::NoFill);
            return;
        }
        // Set before the events, so a listener that asks for the content at once finds it ready.
        fill.ready = true;
        fill.promo = *promo;
        onContentStateChanged.raise(placement, AdPlacementState::Ready);
        onContentReady.raise(placement);
        return;  // one fill per frame keeps the map stable under the listeners
    }
}

bool HouseAdService::isReady(const std::string& placementId) { return request(placementId).ready && !_showing; }

AdContent HouseAdService::getPlacementContent(const std::string& placementId) {
    return {placementId, isReady(placementId)};
}

void HouseAdService::show(const AdContent& content, ShowCallback onFinish) {
    Fill& fill = request(content.placementId);
    // showable is a snapshot from when the content was fetched, so the fill is checked again here.
    if (!content.showable || !fill.ready || _showing) {
        if (onFinish) onFinish(AdShowResult::Failed);
        return;
    }
    // The content is used up; the next one fills after the delay.
    HousePromo promo = fill.promo;
    fill.ready = false;
    // An infinite due time keeps tick from refilling the placement while its ad shows; closed sets
    // a real one.
    fill.readyAt = std::numeric_limits<double>::infinity();
    _lastProduct = promo.product;
    _showing = true;
    double savedScale = Time::timeScale();
    Time::setTimeScale(0);
    bool rewarded = content.placementId == "rewardedVideo";
    std::string placementId = content.placementId;
    _overlay = HouseAdOverlay::Open(promo, rewarded ? kRewardedSeconds : kVideoSeconds, rewarded,
                                    [this, placementId, savedScale, onFinish](AdShowResult result) {
                                        closed(placementId, savedScale, result, onFinish);
                                    });
}

void HouseAdService::closed(const std::string& placementId, double savedScale, AdShowResult result,
                            const ShowCallback& onFinish) {
    _showing = false;
    _overlay.reset();
    // The next promotion fills a little after this one has gone.
    Fill& fill = request(placementId);
    fill.ready = false;
    fill.readyAt = Time::unscaledTime() + kFillDelay;
    Time::setTimeScale(savedScale);
    Debug::log(std::string("House ad ") + placementId + " closed: " +
               (result == AdShowResult::Finished ? "finished" : result == AdShowResult::Skipped ? "skipped" : "failed"));
    // Runs last, with the clock restored and _showing off, so the callback can show another ready
    // placement straight away.
    if (onFinish) onFinish(result);
}

bool HouseAdService::isBannerReady(const std::string& placementId) { return request(placementId).ready; }

void HouseAdService::showBanner(const std::string& placementId) {
    Fill& fill = request(placementId);
    if (!fill.ready || _bannerShown) return;
    _bannerShown = true;
    HouseAdBanner::Open(fill.promo);
}

}  // namespace vantrel
