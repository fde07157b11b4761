#pragma once
// Living with a database that goes away: the waits between reconnects grow (doubling up to a
// cap) and start over once a connection holds; an outage is logged once when it begins and once
// when it ends, however many batches or polls fail in between.

#include <chrono>
#include <cstdint>
#include <string>

namespace vantrel::server {

class ReconnectBackoff {
public:
    using Duration = std::chrono::steady_clock::duration;
    ReconnectBackoff(Duration first, Duration cap) : _first(first), _cap(cap) {}

    // The wait before the next reconnect: none after the first failure (a restarted database
    // is usually back at once), then `first`, doubling up to `cap`.
    Duration next();
    void reset() { _failures = 0; }

private:
    Duration _first, _cap;
    int _failures = 0;
};

class OutageLog {
public:
    explicit OutageLog(std::string what) : _what(std::move(what)) {}

    // A failure: logged only when it starts an outage.
    void failed(const std::string& why);
    // Records that could not be kept during the outage, told when it ends.
    void lost(std::uint64_t records) { _lost += records; }
    // A success: ends the outage, if one was under way, with one line.
    void recovered();
    bool active() const { return _active; }

private:
    std::string _what;
    bool _active = false;
    std::chrono::steady_clock::time_point _began;
    std::uint64_t _failures = 0;
    std::uint64_t _lost = 0;
};

}  // namespace vantrel::server
