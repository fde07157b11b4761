/*
 * Builds one text page of figures: each metric gets a HELP line and a TYPE line, followed by its
 * sample lines. renderMetrics appends to a single string in a fixed order, taking network and
 * storage counts once near the start, and the commit histogram and the game-data document when
 * their sections are reached. The figures therefore come from slightly different moments.
 */
#include "Metrics.h"

#include <iterator>

#include <fmt/format.h>

#include "GameDataSource.h"
#include "RequestHandler.h"
#include "Store.h"
#include "WsServer.h"

namespace vantrel::server {

namespace {

// Must come before the samples of the same name, and once per name, because the text format
// attaches the type to the samples that follow.
void family(std::string& out, const char* name, const char* type, const char* help) {
    fmt::format_to(std::back_inserter(out), "# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
}

template <class T>
void sample(std::string& out, const char* name, T value) {
    fmt::format_to(std::back_inserter(out), "{} {}\n", name, value);
}

}  // namespace

// Works in one pass over the input, so a backslash added for a quote is not escaped again: a"b
// becomes a\"b. Other bytes pass through unchanged, and an empty value stays empty.
std::string metricLabel(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string renderMetrics(const WsServer& server, const RequestHandler& handler, const Store& store,
                          GameDataSource& gameData) {
    std::string out;
    // Both results are local copies, so the lines drawn from one of them belong to the same
    // reading.
    auto net = server.stats();
    auto stored = store.stats();

    family(out, "vantrel_server_open_connections", "gauge", "Sockets open now, upgraded or still opening.");
    sample(out, "vantrel_server_open_connections", net.open);
    family(out, "vantrel_server_connections_total", "counter", "WebSocket connections accepted.");
    sample(out, "vantrel_server_connections_total", net.connections);

    family(out, "vantrel_server_frames_received_total", "counter", "Text frames handled, by route.");
    auto frames = handler.framesByRoute();
    // The index ties a count to its name in kRoutes, so the two must keep the same order and
    // kRoutes needs at least as many entries. Doubled braces are how fmt writes a literal brace.
    for (std::size_t i = 0; i < frames.size(); ++i)
        fmt::format_to(std::back_inserter(out), "vantrel_server_frames_received_total{{route=\"{}\"}} {}\n",
                       RequestHandler::kRoutes[i], frames[i]);
    family(out, "vantrel_server_frames_refused_total", "counter", "Frames answered with an error.");
    sample(out, "vantrel_server_frames_refused_total", net.refused);

    family(out, "vantrel_server_records_queued", "gauge", "Records waiting for their batch.");
    sample(out, "vantrel_server_records_queued", stored.queued);
    family(out, "vantrel_server_records_stored_total", "counter", "Records committed to the database.");
    sample(out, "vantrel_server_records_stored_total", stored.stored);
    family(out, "vantrel_server_records_lost_total", "counter", "Records given up (answered as not stored).");
    sample(out, "vantrel_server_records_lost_total", stored.lost);
    family(out, "vantrel_server_batches_committed_total", "counter", "Transactions committed.");
    sample(out, "vantrel_server_batches_committed_total", stored.batches);
    family(out, "vantrel_server_storage_errors_total", "counter", "Failed writes and reconnects to the database.");
    sample(out, "vantrel_server_storage_errors_total", stored.errors);

    const char* latency = "vantrel_server_commit_duration_seconds";
    family(out, latency, "histogram", "Time from a batch's first statement to its commit.");
    auto h = store.commitLatency().snapshot();
    std::uint64_t cumulative = 0;
    // Snapshot counts are per bucket, while the format wants each bucket to include the smaller
    // ones. Counts of 3, 2 and 0 are written as 3, 5 and 5. The loop stops before the overflow
    // bucket; h.count, the sum of all the buckets, covers it as +Inf.
    for (std::size_t i = 0; i < Histogram::kBounds.size(); ++i) {
        cumulative += h.counts[i];
        fmt::format_to(std::back_inserter(out), "{}_bucket{{le=\"{}\"}} {}\n", latency, Histogram::kBounds[i], cumulative);
    }
    fmt::format_to(std::back_inserter(out), "{}_bucket{{le=\"+Inf\"}} {}\n{}_sum {}\n{}_count {}\n", latency, h.count,
                   latency, h.sum, latency, h.count);

    family(out, "vantrel_server_game_data_info", "gauge", "The served game data: its stamp (1 while one is served).");
    // This may read the file again. The shared pointer keeps the document alive while its stamp is
    // written, even if another one replaces it meanwhile.
    auto doc = gameData.current();
    if (doc) fmt::format_to(std::back_inserter(out), "vantrel_server_game_data_info{{stamp=\"{}\"}} 1\n", metricLabel(doc->stamp));
    else sample(out, "vantrel_server_game_data_info", 0);
    return out;
}

}  // namespace vantrel::server
