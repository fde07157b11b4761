#pragma once
// The outside services the game starts at the end of boot: install attribution and push
// notifications. Neither exists on the desktop, so the desktop versions only log what they
// are told (at debug level); tests put in recorders.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vantrel {

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    virtual void obtainClient(const std::string& apiKey) = 0;
    virtual void optIn() = 0;
    virtual void optOut() = 0;
    virtual void connect() = 0;
    virtual void sendEvent(const std::string& name) = 0;
    virtual void sendEvent(const std::string& name, const std::string& value) = 0;

    static AttributionSdk& instance();
    static void set(std::unique_ptr<AttributionSdk> sdk);
};

class PushSdk {
public:
    enum class ForegroundDisplay { None, Notification };
    virtual ~PushSdk() = default;
    virtual void startInit(const std::string& appId, const std::map<std::string, bool>& settings,
                           bool requiresPrivacyConsent) = 0;
    virtual void endInit() = 0;
    virtual void userProvidedConsent(bool consent) = 0;
    virtual void setForegroundDisplay(ForegroundDisplay d) = 0;

    static PushSdk& instance();
    static void set(std::unique_ptr<PushSdk> sdk);
};

}  // namespace vantrel
