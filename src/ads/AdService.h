#pragma once
// The platform's ad service as the ad formats see it: readiness and content per service
// placement ("rewardedVideo", "video", "banner"), showing a video with its outcome, two
// events about content, and banners. Phones have a vendor SDK behind this; the desktop has
// the house ads of HouseAdService, `--ads none` the unsupported NoAdService, and tests a
// scriptable fake. Every event and callback arrives on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Event.h"

namespace vantrel {

enum class AdShowResult { Finished, Skipped, Failed };
enum class AdPlacementState { Ready, NotAvailable, Disabled, Waiting, NoFill };
const char* adPlacementStateName(AdPlacementState state);

// What the service can show for a placement at the moment it was asked.
struct AdContent {
    std::string placementId;
    bool showable = false;
};

class AdService {
public:
    using ShowCallback = std::function<void(AdShowResult)>;

    virtual ~AdService() = default;
    // Whether this device has an ad service at all.
    virtual bool isSupported() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;

    virtual bool isReady(const std::string& placementId) = 0;
    virtual AdContent getPlacementContent(const std::string& placementId) = 0;
    // Shows showable content; `onFinish` runs exactly once with the outcome (Failed at once
    // for content that cannot be shown).
    virtual void show(const AdContent& content, ShowCallback onFinish) = 0;

    virtual bool isBannerReady(const std::string& placementId) = 0;
    virtual void showBanner(const std::string& placementId) = 0;

    // Consent to personalised ads, from the privacy panel.
    virtual void setConsent(bool consent) { _consent = consent; }
    bool consent() const { return _consent; }

    Event<const std::string&> onContentReady;
    Event<const std::string&, AdPlacementState> onContentStateChanged;

    // The service in use; the unsupported one until another is set.
    static AdService& instance();
    static void set(std::unique_ptr<AdService> service);

private:
    bool _consent = false;
};

}  // namespace vantrel
