/*
 * Listens to the log, remembers plain and warning lines, and turns errors and exceptions into
 * gateway requests. OnLog applies its limits first (time, repeat, count), so the costly payload is
 * gathered only for a report that will be sent, and then sheds its bulky fields until it fits.
 */
#include "online/ErrorReporting.h"

#include "core/Config.h"
#include "core/Helpers.h"
#include "core/MonoStateMachine.h"
#include "core/StateName.h"
#include "engine/Engine.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "online/Authentication.h"
#include "online/DeviceFacts.h"
#include "online/Gateway.h"

namespace vantrel {

ErrorReporting::State ErrorReporting::sState;

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kErrorReportingResets = ResetRegistry::add("ErrorReporting", [] {
    ErrorReporting::ResetStatics();
});

std::function<Value()>& ErrorReporting::SaveFileProvider() { return sState.saveFileProvider; }

std::function<double()>& ErrorReporting::Clock() { return sState.clock; }

void ErrorReporting::ResetStatics() {
    // The listener goes first because the handle is lost with the old state; a later Initialize
    // would otherwise add a second one.
    if (sState.handle) Debug::logMessageReceived().remove(sState.handle);
    sState = State{};
}

void ErrorReporting::Initialize() {
    if (sState.loaded) return;
    sState.loaded = true;
    // Dated a day back so that the first error passes the 60-second gap.
    sState.lastErrorTime = Clock()() - 86400.0;
    sState.handle = Debug::logMessageReceived().add(
        [](const std::string& c, const std::string& st, LogType t) { OnLog(c, st, t); });
}

std::string ErrorReporting::StateMachinesJson() {
    Value map = Value::object();
    for (MonoStateMachine* m : Engine::instance().scene().findObjectsOfType<MonoStateMachine>()) {
        std::string cls = shortClassName(typeid(*m));
        const std::string& obj = m->gameObject().name();
        // Object "Hud" with class "Menu" gives "Hud:Menu:Hud (Menu)". Machines with equal names
        // share a key, and the last one found stays.
        std::string key = obj + ":" + cls + ":" + obj + " (" + cls + ")";
        auto* st = m->state().get();
        map[key] = st ? shortClassName(typeid(*st)) : "none";
    }
    return map.dump();
}

void ErrorReporting::OnLog(const std::string& condition, const std::string& stackTrace, LogType type) {
    if (type == LogType::Log || type == LogType::Warning) {
        sState.logHistory.push_back(condition);
        while (sState.logHistory.size() > kHistory) sState.logHistory.pop_front();
        return;
    }
    if (type == LogType::Assert) return;

    double now = Clock()();
    if (now - sState.lastErrorTime < 60.0) return;
    // Set before the repeat check, so a repeated error also starts a new minute: after a repeat at
    // second 70, a different error at 100 is skipped.
    sState.lastErrorTime = now;
    const char* kind = type == LogType::Exception ? "Exception" : "Error";
    std::string h = Helpers::MD5(condition + stackTrace + kind);
    if (h == sState.lastError) return;
    sState.lastError = h;
    // Counts 0 to 10 pass, which makes 11 reports.
    if (sState.errorCount > 10) return;
    sState.errorCount += 1;

    Value p = Value::object();
    p["condition"] = condition;
    p["stackTrace"] = stackTrace;
    p["type"] = kind;
    addDeviceFacts(p);
    p["_version"] = Config::Version;
    p["_subVersion"] = Config::SubVersion;
    p["_build"] = Config::Build;
    p["_userId"] = Authentication::UserId();
    p["_appTime"] = fromFloat(static_cast<float>(Time::realtimeSinceStartup()));
    p["_localTime"] = Helpers::UnixSystemTime();
    p["_game"] = std::string(Config::GameShortId());
    p["_session"] = Authentication::Session();
    p["stateMachines"] = StateMachinesJson();
    // Invalid UTF-8 is replaced, because a strict dump would throw on log text or save data that
    // holds it.
    auto text = [](const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); };
    p["saveFile"] = text(SaveFileProvider() ? SaveFileProvider()() : Value::object());
    Value history = Value::array();
    for (auto& m : sState.logHistory) history.push_back(m);
    p["logHistory"] = text(history);

    auto size = [&p] { return p.dump(-1, ' ', false, Value::error_handler_t::replace).size(); };
    for (const char* drop : {"stateMachines", "saveFile", "logHistory"}) {
        // Measured again before each drop, so a field goes only while the report is still above
        // the limit, and the log history goes last.
        if (size() <= kSizeLimit) break;
        p.erase(drop);
    }
    Gateway::Send("error", std::move(p));
}

}  // namespace vantrel
