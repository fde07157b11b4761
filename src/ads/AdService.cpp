/*
 * Holds the process's one ad service in a function-local slot, filled with NoAdService on first
 * use if nothing was set, and gives placement states their text names.
 */
#include "ads/AdService.h"

#include "ads/NoAdService.h"

namespace vantrel {

namespace {
std::unique_ptr<AdService>& slot() {
    // kept across resets: the ad service the app picks at start-up
    static std::unique_ptr<AdService> service;
    return service;
}
}  // namespace

const char* adPlacementStateName(AdPlacementState state) {
    switch (state) {
        case AdPlacementState::Ready: return "READY";
        case AdPlacementState::NotAvailable: return "NOT_AVAILABLE";
        case AdPlacementState::Disabled: return "DISABLED";
        case AdPlacementState::Waiting: return "WAITING";
        case AdPlacementState::NoFill: return "NO_FILL";
    }
    return "UNKNOWN";
}

AdService& AdService::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<NoAdService>();
    return *s;
}

// The previous service is destroyed here, so a reference from instance() must not be kept across
// this call. After a null, the next instance() makes a NoAdService.
void AdService::set(std::unique_ptr<AdService> service) { slot() = std::move(service); }

}  // namespace vantrel
