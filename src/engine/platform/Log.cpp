/*
 * Sends each log entry to the console and then to one of two receivers, chosen by thread. The log
 * functions all end in Debug::write, which prints the entry if its level reaches consoleLevel. On
 * the main thread it then raises the event with a stack trace; on another thread it calls the
 * single off-thread receiver under a mutex. The main thread id has no lock, so set it before other
 * threads log.
 */
#include "engine/platform/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <spdlog/spdlog.h>

namespace vantrel {
namespace {

// The first caller initialises the id, so until setMainThread runs, the first thread that asks
// counts as the main one.
std::thread::id& mainThreadId() {
    // kept across resets: the main thread of the process
    static std::thread::id id = std::this_thread::get_id();
    return id;
}

struct OffThread {
    std::mutex lock;
    Debug::OffThreadReceiver receiver;
};
OffThread& offThread() {
    // kept across resets: the process's log writer
    static OffThread o;
    return o;
}

// kept across resets: the console level the command line sets
std::atomic<int> consoleLevel{static_cast<int>(spdlog::level::info)};

spdlog::level::level_enum levelOf(LogType t) {
    switch (t) {
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception: return spdlog::level::err;
        case LogType::Warning: return spdlog::level::warn;
        case LogType::Log: return spdlog::level::info;
    }
    return spdlog::level::info;
}

// "binary(mangled+0x12) [0x...]" -> "demangled (binary)"
std::string prettyFrame(const char* raw) {
    std::string s(raw);
    // For "game(_Z3foov+0x12) [0x4011]", open is 4 and plus is 12, so the name between them is
    // "_Z3foov" and the result "foo() (game)". A frame without a symbol, "game(+0x12)", has plus
    // right after open and is returned as it came.
    auto open = s.find('(');
    auto plus = s.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return s;
    std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. It fails for plain C names such as
    // main, which are then kept unchanged.
    std::unique_ptr<char, void (*)(void*)> dem(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && dem ? dem.get() : mangled;
    return name + " (" + s.substr(0, open) + ")";
}

}  // namespace

const char* logTypeName(LogType t) {
    switch (t) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
    // kept across resets: log listeners remove themselves when they go
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}

void Debug::setOffThreadReceiver(OffThreadReceiver receiver) {
    // write calls the receiver under this same lock, so once this returns the old receiver is no
    // longer running.
    std::lock_guard<std::mutex> hold(offThread().lock);
    offThread().receiver = std::move(receiver);
}

void Debug::setMainThread() { mainThreadId() = std::this_thread::get_id(); }
bool Debug::onMainThread() { return std::this_thread::get_id() == mainThreadId(); }

void Debug::setConsoleLevel(LogType lowest) {
    consoleLevel = static_cast<int>(levelOf(lowest));
    // spdlog filters by its own level too; without this call it could still drop entries that
    // consoleLevel lets through.
    spdlog::set_level(levelOf(lowest));
}

std::string Debug::stackTrace(int skip) {
    void* frames[32];
    int n = ::backtrace(frames, 32);
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, n), std::free);
    std::string out;
    if (!symbols) return out;
    // Frame 0 is stackTrace itself. The skip of 2 from write also drops write and the wrapper such
    // as logError, so the trace starts at the code that logged.
    for (int i = skip + 1; i < n; ++i) {
        out += prettyFrame(symbols.get()[i]);
        out += '\n';
    }
    return out;
}

void Debug::write(LogType type, std::string_view message) {
    auto level = levelOf(type);
    // The message goes in as an argument, so braces in it are not read as format fields.
    if (static_cast<int>(level) >= consoleLevel.load()) spdlog::log(level, "{}", message);
    if (!onMainThread()) {
        OffThread& o = offThread();
        std::lock_guard<std::mutex> hold(o.lock);
        if (o.receiver) o.receiver(std::string(message), type);
        return;
    }
    auto& event = logMessageReceived();
    // Leaving early saves the cost of a stack trace that nobody would receive.
    if (event.empty()) return;
    // Plain log lines carry no trace: they are frequent and their place is not interesting.
    std::string trace = type == LogType::Log ? std::string() : stackTrace(2);
    std::string msg(message);
    event.raise(msg, trace, type);
}

void Debug::log(std::string_view m) { write(LogType::Log, m); }
void Debug::logWarning(std::string_view m) { write(LogType::Warning, m); }
void Debug::logError(std::string_view m) { write(LogType::Error, m); }
void Debug::logAssertion(std::string_view m) { write(LogType::Assert, m); }
void Debug::logException(std::string_view m) { write(LogType::Exception, m); }
void Debug::logException(const std::exception& e) { write(LogType::Exception, e.what()); }

}  // namespace vantrel
