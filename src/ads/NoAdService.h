#pragma once
// A device without an ad service (`--ads none`): the ad player sees it is unsupported and
// lets every play succeed at once without showing anything.

#include "ads/AdService.h"

namespace vantrel {

class NoAdService : public AdService {
public:
    bool isSupported() const override { return false; }
    void initialize(const std::string&, bool) override {}
    bool isReady(const std::string&) override { return false; }
    AdContent getPlacementContent(const std::string& id) override { return {id, false}; }
    void show(const AdContent&, ShowCallback onFinish) override {
        if (onFinish) onFinish(AdShowResult::Failed);
    }
    bool isBannerReady(const std::string&) override { return false; }
    void showBanner(const std::string&) override {}
};

}  // namespace vantrel
