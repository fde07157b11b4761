/*
 * Stamps each analytics event with the player's identity, the clocks and a running number, then
 * gives it to the engine's analytics service and to the gateway. The session events build their
 * own fields and pass through LogEvent, so they share one number sequence. Authentication must be
 * initialized first, or events carry an empty user id and session 0.
 */
#include "online/BigData.h"

#include "core/Config.h"
#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Log.h"
#include "online/Authentication.h"
#include "online/DeviceFacts.h"
#include "online/Gateway.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kBigDataResets = ResetRegistry::add("BigData", [] {
    BigData::ResetStatics();
});

void BigData::Initialize() {
    Debug::log("Analytics " + AnalyticsService::instance().version());
    LogSessionBegin();
}

void BigData::LogEvent(const std::string& eventName, Value e) {
    if (!e.is_object()) e = Value::object();
    // The envelope is written after the caller's fields, so a caller's own "_seq" or "_session" is
    // overwritten.
    e["_name"] = eventName;
    e["_userId"] = Authentication::UserId();
    e["_appTime"] = fromFloat(static_cast<float>(Time::realtimeSinceStartup()));
    e["_localTime"] = Helpers::UnixSystemTime();
    e["_seq"] = sSeq;
    e["_game"] = std::string(Config::GameShortId());
    e["_session"] = Authentication::Session();
    AnalyticsService::instance().customEvent(eventName, e);
    // Comes last because the move gives the event away.
    Gateway::Send("event", std::move(e));
    sSeq += 1;
}

void BigData::LogSessionBegin() {
    Value e = Value::object();
    addDeviceFacts(e);
    e["_v"] = Config::Version;
    e["_s"] = Config::SubVersion;
    e["_b"] = Config::Build;
    LogEvent("Session", std::move(e));
}

void BigData::LogSessionEnd() {
    Value e = Value::object();
    e["_battery"] = fromFloat(batteryLevel());
    LogEvent("SessionEnd", std::move(e));
}

}  // namespace vantrel
