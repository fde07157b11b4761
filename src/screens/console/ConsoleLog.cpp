/*
 * Turns logged messages into a bounded list of text lines with the newest at the front. Messages
 * from the main thread are formatted and added as they arrive; those from other threads wait in a
 * locked queue until Drain() moves them over. The line state has no lock of its own, so adding,
 * reading and resetting it belong on the main thread.
 */
#include "screens/console/ConsoleLog.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"

namespace vantrel {

namespace {

struct ConsoleState {
    std::deque<std::string> lines;
    uint64_t revision = 0;
    bool attached = false;
    EventHandle handle;
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

// Filled on logging threads, emptied on the main thread.
struct Pending {
    std::mutex lock;
    std::vector<std::pair<std::string, LogType>> entries;
};

Pending& pending() {
    static Pending p;
    return p;
}

void add(const std::string& message, LogType type) {
    ConsoleState& s = state();
    s.lines.push_front(ConsoleLog::Format(message, type));
    while (s.lines.size() > ConsoleLog::kMaxLines) s.lines.pop_back();
    ++s.revision;
}

[[maybe_unused]] const bool kConsoleLogResets = ResetRegistry::add("ConsoleLog", [] { ConsoleLog::ResetStatics(); });

}  // namespace

// The limit counts bytes of the message; the "[Kind] " prefix and the ellipsis come on top. If a
// two-byte character fills bytes 499 and 500, the cut steps back from 500 to 499 and drops it
// whole.
std::string ConsoleLog::Format(const std::string& message, LogType type) {
    std::string line = std::string("[") + logTypeName(type) + "] ";
    if (message.size() <= kMaxLineLength) return line + message;
    // Cut on a character boundary: never inside a UTF-8 sequence.
    size_t cut = kMaxLineLength;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
    return line + message.substr(0, cut) + "…";
}

void ConsoleLog::Attach() {
    ConsoleState& s = state();
    if (s.attached) return;
    s.attached = true;
    s.handle = Debug::logMessageReceived().add(
        [](const std::string& message, const std::string& /*stackTrace*/, LogType type) {
            // What other threads logged before this message goes below it.
            Drain();
            add(message, type);
        });
    Debug::setOffThreadReceiver([](const std::string& message, LogType type) {
        Pending& p = pending();
        std::lock_guard<std::mutex> hold(p.lock);
        // Bounded like the lines: a flood from another thread keeps only its newest part.
        if (p.entries.size() >= kMaxLines) p.entries.erase(p.entries.begin());
        // Stored raw; Drain() does the formatting later, on the main thread.
        p.entries.emplace_back(message, type);
    });
}

bool ConsoleLog::Attached() { return state().attached; }

void ConsoleLog::Drain() {
    std::vector<std::pair<std::string, LogType>> taken;
    {
        Pending& p = pending();
        std::lock_guard<std::mutex> hold(p.lock);
        // The swap empties the queue under a short lock, so logging threads don't wait while the
        // lines are formatted.
        taken.swap(p.entries);
    }
    // Oldest first: add() pushes to the front, so the last one queued ends on top.
    for (auto& [message, type] : taken) add(message, type);
}

const std::deque<std::string>& ConsoleLog::Lines() { return state().lines; }

uint64_t ConsoleLog::Revision() { return state().revision; }

std::string ConsoleLog::Text() {
    std::string out;
    for (const std::string& line : state().lines) {
        out += line;
        out += '\n';
    }
    return out;
}

void ConsoleLog::ResetStatics() {
    ConsoleState& s = state();
    if (s.attached) {
        // Needs the handle, so it must run before the state holding it is replaced below.
        Debug::logMessageReceived().remove(s.handle);
        Debug::setOffThreadReceiver(nullptr);
    }
    s = ConsoleState{};
    std::lock_guard<std::mutex> hold(pending().lock);
    pending().entries.clear();
}

}  // namespace vantrel
