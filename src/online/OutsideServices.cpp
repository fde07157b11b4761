/*
 * Keeps one process-wide object per outside service behind AttributionSdk and PushSdk. Each
 * instance() call reads a slot, fills it with the logging version if it is empty, and returns a
 * reference to what the slot owns. A set() made before the first instance() therefore means the
 * logging version is never built.
 */
#include "online/OutsideServices.h"

#include <spdlog/spdlog.h>

namespace vantrel {
namespace {

class DesktopAttribution : public AttributionSdk {
public:
    void obtainClient(const std::string&) override { spdlog::debug("attribution: client obtained"); }
    void optIn() override { spdlog::debug("attribution: opt in"); }
    void optOut() override { spdlog::debug("attribution: opt out"); }
    void connect() override { spdlog::debug("attribution: session started"); }
    void sendEvent(const std::string& n) override { spdlog::debug("attribution: event {}", n); }
    void sendEvent(const std::string& n, const std::string& v) override {
        spdlog::debug("attribution: event {} {}", n, v);
    }
};

class DesktopPush : public PushSdk {
public:
    void startInit(const std::string& appId, const std::map<std::string, bool>&, bool) override {
        spdlog::debug("push: init for app {}", appId);
    }
    void endInit() override { spdlog::debug("push: ready"); }
    void userProvidedConsent(bool c) override { spdlog::debug("push: consent {}", c); }
    void setForegroundDisplay(ForegroundDisplay) override { spdlog::debug("push: foreground display set"); }
};

// Returned by reference, so instance() and set() work on the same pointer; the static inside is
// created on the first call.
std::unique_ptr<AttributionSdk>& attributionSlot() {
    // kept across resets: the outside service the app installs at start-up
    static std::unique_ptr<AttributionSdk> s;
    return s;
}
std::unique_ptr<PushSdk>& pushSlot() {
    // kept across resets: the outside service the app installs at start-up
    static std::unique_ptr<PushSdk> s;
    return s;
}

}  // namespace

AttributionSdk& AttributionSdk::instance() {
    if (!attributionSlot()) attributionSlot() = std::make_unique<DesktopAttribution>();
    return *attributionSlot();
}
// Takes ownership and destroys the previous object, so a reference obtained earlier from
// instance() must not be used afterwards. Setting null empties the slot, and the next instance()
// builds the logging version again.
void AttributionSdk::set(std::unique_ptr<AttributionSdk> sdk) { attributionSlot() = std::move(sdk); }

PushSdk& PushSdk::instance() {
    if (!pushSlot()) pushSlot() = std::make_unique<DesktopPush>();
    return *pushSlot();
}
void PushSdk::set(std::unique_ptr<PushSdk> sdk) { pushSlot() = std::move(sdk); }

}  // namespace vantrel
