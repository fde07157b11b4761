#pragma once
// Sends the game's errors to the server. Plain and warning log entries are kept as a short
// history; error and exception entries are reported with the device facts, the player's
// identity, the state of every component state machine, the player's record and the history,
// on the gateway route "error". At most one report a minute, never the same one twice in a
// row, at most 11 per process, cut down to about 20 KiB.

#include <deque>
#include <functional>
#include <string>

#include "engine/base/Time.h"
#include "engine/base/Value.h"
#include "engine/platform/Log.h"

namespace vantrel {

class ErrorReporting {
public:
    static constexpr size_t kHistory = 10;
    static constexpr size_t kSizeLimit = 20480;
    static constexpr int kMaxReports = 11;

    static void Initialize();
    static void OnLog(const std::string& condition, const std::string& stackTrace, LogType type);

    // The player's record in its in-memory form (filled by the app from the record store).
    static std::function<Value()>& SaveFileProvider();
    // The local clock in seconds (the wall clock; tests may replace it).
    static std::function<double()>& Clock();

    static int ErrorCount() { return sState.errorCount; }
    static const std::deque<std::string>& LogHistory() { return sState.logHistory; }
    static void ResetStatics();

    // The map of component state machines in the scene, as JSON text.
    static std::string StateMachinesJson();

private:
    // Everything the reporter keeps, in one place, so that a reset clears it all.
    struct State {
        bool loaded = false;
        double lastErrorTime = 0;
        std::string lastError;
        int errorCount = 0;
        std::deque<std::string> logHistory;
        EventHandle handle;
        std::function<Value()> saveFileProvider;
        std::function<double()> clock = [] { return Time::unixTime(); };
    };
    static State sState;  // defined beside its reset
};

}  // namespace vantrel
