#pragma once
// The lines of the debug console: every message the engine logs, newest first, as
// "[Kind] message". Once attached it listens for the rest of the process; the console panel
// only shows what it holds. The newest kMaxLines messages are kept, each cut to
// kMaxLineLength characters, so a chatty or hostile source cannot grow it without bound.
//
// Messages logged on other threads are queued as they are made and join the lines on the
// main thread, at the next Drain().

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace vantrel {

enum class LogType;

class ConsoleLog {
public:
    static constexpr size_t kMaxLines = 200;
    static constexpr size_t kMaxLineLength = 500;

    // Starts listening (main thread); a second call changes nothing.
    static void Attach();
    static bool Attached();
    // Moves the messages queued by other threads into the lines (main thread).
    static void Drain();

    // Newest first.
    static const std::deque<std::string>& Lines();
    // Grows with every line added: a view rebuilds its text only when this moved.
    static uint64_t Revision();
    // Every line followed by "\n", newest first.
    static std::string Text();

    // One console line of a message.
    static std::string Format(const std::string& message, LogType type);

    // Stops listening and forgets the lines (tests start fresh).
    static void ResetStatics();
};

}  // namespace vantrel
