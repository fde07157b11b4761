#pragma once
// The log stream. Every entry prints through spdlog; entries made on the main thread are
// also raised as one event (message, stack trace, kind) for listeners such as error reporting.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Event.h"

namespace vantrel {

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* logTypeName(LogType t);

class Debug {
public:
    static void log(std::string_view message);
    static void logWarning(std::string_view message);
    static void logError(std::string_view message);
    static void logAssertion(std::string_view message);
    static void logException(std::string_view message);
    static void logException(const std::exception& e);
    static void write(LogType type, std::string_view message);

    // Listeners run on the main thread only, in registration order.
    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();

    // Entries made on other threads reach no listener of the event above. This one receiver
    // gets them instead, as they are made: on the logging thread, under a lock, so it must only
    // queue them (and never log). Empty: none.
    using OffThreadReceiver = std::function<void(const std::string& message, LogType type)>;
    static void setOffThreadReceiver(OffThreadReceiver receiver);

    // The thread whose entries reach listeners (the engine sets it to the thread that runs frames).
    static void setMainThread();
    static bool onMainThread();

    // Lowest level printed to the console: used by tests and tools that want quiet output.
    static void setConsoleLevel(LogType lowest);

    // A readable stack trace of the caller, one frame a line.
    static std::string stackTrace(int skip = 1);
};

}  // namespace vantrel
