/*
 * Spaces out reconnect attempts and reduces a run of failures to one log line at its start and one
 * at its end.
 */
#include "Outage.h"

#include <spdlog/spdlog.h>

namespace vantrel::server {

ReconnectBackoff::Duration ReconnectBackoff::next() {
    int n = _failures++;
    if (n == 0) return Duration::zero();
    Duration wait = _first;
    // With a first wait of 1 s and a cap of 10 s, successive calls give 0, 1, 2, 4, 8, 10.
    // Stopping at the cap keeps the doubling from overflowing.
    for (int i = 1; i < n && wait < _cap; ++i) wait *= 2;
    return std::min(wait, _cap);
}

void OutageLog::failed(const std::string& why) {
    ++_failures;
    if (_active) return;
    _active = true;
    _began = std::chrono::steady_clock::now();
    spdlog::error("{} unavailable: {}", _what, why);
}

void OutageLog::recovered() {
    if (!_active) return;
    _active = false;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _began).count();
    spdlog::warn("{} back after {:.1f} s ({} failed attempts, {} records not kept)", _what, seconds, _failures, _lost);
    _failures = 0;
    _lost = 0;
}

}  // namespace vantrel::server
