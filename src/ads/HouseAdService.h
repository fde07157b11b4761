#pragma once
// The desktop's ad service: "house ads", the studio's own promotions from the game data's
// `cross_promos` table. A service placement asked for becomes ready after a short fill
// delay (no fill without promotions); showing a video opens a HouseAdOverlay and stops the
// game under it as a phone stops an app under a full-screen ad (game time stands still, the
// overlay takes every touch) until it closes; a shown video is used up and the placement
// fills again. The banner is a HouseAdBanner along the bottom of the screen.

#include <map>
#include <string>

#include "ads/AdService.h"
#include "ads/HousePromos.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class HouseAdOverlay;

class HouseAdService : public AdService {
public:
    static constexpr double kFillDelay = 1.5;      // seconds, on the unscaled clock
    static constexpr float kRewardedSeconds = 5;   // countdown of a rewarded video
    static constexpr float kVideoSeconds = 3;      // countdown of an interstitial

    bool isSupported() const override { return true; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) override;
    AdContent getPlacementContent(const std::string& placementId) override;
    void show(const AdContent& content, ShowCallback onFinish) override;
    bool isBannerReady(const std::string& placementId) override;
    void showBanner(const std::string& placementId) override;

    // The overlay showing now, if any.
    HouseAdOverlay* overlay() const { return _overlay.get(); }
    bool showing() const { return _showing; }

    // Called every frame by the service's host object.
    void tick();

private:
    struct Fill {
        bool ready = false;
        bool noFill = false;
        double readyAt = 0;
        HousePromo promo;
    };
    Fill& request(const std::string& placementId);
    void ensureHost();
    void closed(const std::string& placementId, double savedScale, AdShowResult result, const ShowCallback& onFinish);

    std::map<std::string, Fill> _fills;
    std::string _lastProduct;
    bool _showing = false;
    bool _bannerShown = false;
    Ref<HouseAdOverlay> _overlay;
    Ref<Component> _host;
};

// The per-frame host of the house ads' fills (an object "HouseAds" that survives scene loads).
class HouseAdHost : public Component {
public:
    HouseAdService* service = nullptr;
    void update() override;
};

}  // namespace vantrel
