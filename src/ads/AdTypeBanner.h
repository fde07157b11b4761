#pragma once
// The banner driver: waits for the service's banner and shows it by itself, for the rest of
// the process. It cannot be played on request. The service is checked at entry and then
// after waits of 0, 1, ..., 9 seconds (eleven checks in about 45 s); after that the banner
// stays unshown in this process.

#include <string>

#include "ads/AdTypeDriver.h"
#include "core/StateMachine.h"

namespace vantrel {

class AdTypeBanner : public StateMachine, public AdTypeDriver {
public:
    AdTypeBanner();
    ~AdTypeBanner() override;

    bool isAvailable() override { return false; }
    bool isLoaded() override { return false; }
    void play(Callback callback) override;

    const std::string& placementName() const { return _placementName; }

    class StateLoading : public StateMachine::State<AdTypeBanner> {
    public:
        void enter() override;
        int checks() const { return _checks; }

    private:
        void waitForAds();
        int32_t _wait = 0;
        int _checks = 0;
    };
    class StateShowing : public StateMachine::State<AdTypeBanner> {
    public:
        void enter() override;
    };

private:
    std::string _placementName = "banner";
};

}  // namespace vantrel
