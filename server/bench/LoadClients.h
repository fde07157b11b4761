#pragma once
// Load for the server benchmarks: connections that send one frame over and over as fast as
// the server takes them, and beside them one connection that measures round trips.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::bench {

struct LoadOptions {
    std::uint16_t port = 0;
    // With more than one server: the flood connections are dealt to these in turn (the probe
    // stays on `port`).
    std::vector<std::uint16_t> floodPorts;
    int floodClients = 8;
    std::string floodFrame;
    bool drainAnswers = false;  // read and discard what comes back on the flood connections
    std::string probeFrame;     // sent one at a time; the next one after its answer arrived
    std::chrono::milliseconds duration{3000};
    // Flood frames that ask for an answer: each connection keeps at most `window` unanswered
    // and times every answer from the send of its frame (answers come back in order).
    bool timeAnswers = false;
    std::size_t window = 1024;
};

struct LoadResult {
    double seconds = 0;
    std::uint64_t floodFramesSent = 0;
    std::vector<double> roundTripsMs;  // sorted
    std::uint64_t answers = 0;          // answers read on the flood connections (timeAnswers)
    std::vector<double> answerMs;       // their times, sorted
    double percentile(double p) const;
    double answerPercentile(double p) const;
};

LoadResult runLoad(const LoadOptions& options);

// One connection that sends `frame` `count` times, reading the answer to each before the next.
void sendAndReadAnswers(std::uint16_t port, const std::string& frame, int count);

// A fresh temporary folder (left for the caller to remove).
std::string makeTempDir();

}  // namespace vantrel::bench
