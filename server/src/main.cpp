// vantrel-server: the reference game server, and `vantrel-server report` over its database.

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <iostream>
#include <sstream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "GameDataPublish.h"
#include "GameDataSource.h"
#include "Metrics.h"
#include "MetricsServer.h"
#include "Report.h"
#include "RequestHandler.h"
#include "StorageEngine.h"
#include "Store.h"
#include "WsServer.h"
#include "admin/AdminSite.h"
#include "admin/SqlSource.h"

using namespace vantrel::server;

namespace {

// "HOST:PORT", "[v6-address]:PORT" or ":PORT".
std::optional<std::pair<std::string, std::uint16_t>> parseListen(const std::string& text) {
    // The last colon splits, so the colons inside "[::1]:8787" stay with the host. Without
    // brackets "::1" is read as host ":" and port 1.
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string host = text.substr(0, colon);
    std::string port = text.substr(colon + 1);
    // The brackets only delimit the address; hostText puts them back for display.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // ":8787" therefore listens on all IPv4 interfaces, unlike main's default, which is loopback
    // only.
    if (host.empty()) host = "0.0.0.0";
    // Checking for one to five digits first means stoul cannot throw on "", "-1" or "80x". "99999"
    // passes here and is turned down by the range check below.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    unsigned long n = std::stoul(port);
    if (n > 65535) return std::nullopt;
    return std::make_pair(host, static_cast<std::uint16_t>(n));
}

// A colon marks an IPv6 address, so "::1" is shown as "[::1]" and the port after it stays
// distinguishable.
std::string hostText(const std::string& host) { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }

// The dashboard's reading of the served game data: parsed once per document.
std::function<admin::ServedData()> servedDataOf(GameDataSource& data) {
    struct Cache {
        std::mutex mutex;
        std::shared_ptr<const std::string> text;
        admin::ServedData parsed;
    };
    // A std::function must be copyable and a mutex is not, so the cache sits behind a shared_ptr
    // and copies of the function share it. `data` is captured by reference and has to outlive
    // every call.
    auto cache = std::make_shared<Cache>();
    return [&data, cache] {
        auto doc = data.current();
        // Held across the comparison and the parse, so callers that meet a new document together
        // wait for one parse instead of each doing their own.
        std::lock_guard lock(cache->mutex);
        if (!doc) return admin::ServedData{};
        // This compares pointers, not characters. Keeping the old text in the cache also keeps its
        // address taken, so a new document can't be mistaken for the old one.
        if (doc->text != cache->text) {
            cache->text = doc->text;
            // With exceptions off, a malformed document comes back as discarded. It is cached as
            // its stamp with null JSON, so it isn't parsed again on each call.
            auto parsed = admin::Json::parse(*doc->text, nullptr, false);
            cache->parsed = {doc->stamp, parsed.is_discarded() ? nullptr : std::make_shared<const admin::Json>(std::move(parsed))};
        }
        // The copy is made under the lock but is cheap: it shares the parsed JSON, which is const.
        return cache->parsed;
    };
}

// Runs the server until it is told to stop and returns the exit status. Locals are declared after
// the ones they use, because C++ destroys them in reverse order, also when a later step throws.
int serve(ServerOptions options, const std::string& gameData, StoreOptions storeOptions,
          std::optional<std::pair<std::string, std::uint16_t>> metricsAt, const std::string& adminTokenFile) {
    try {
        // Copied before the next line moves storeOptions away; the published game data and the
        // dashboard need the path later.
        std::string db = storeOptions.path;
        Store store(std::move(storeOptions));
        spdlog::info("storing records in {}", store.describe());
        GameDataSource data(gameData);
        // Without a file, an instance on PostgreSQL serves the newest published game data.
        std::optional<PublishedGameData> published;
        if (!gameData.empty()) data.current();  // load now, so a broken file shows at start
        else if (isPostgresUrl(db)) published.emplace(db, data);
        else spdlog::warn("no --game-data given: game-data checks are answered with an error");
        if (!adminTokenFile.empty()) {
            std::string token = admin::AdminSite::readTokenFile(adminTokenFile);
            // Indexes come before the source because a SQLite source is opened read-only and could
            // not create them. Both come before server.start(), so building them delays startup
            // rather than requests.
            admin::ensureDashboardIndexes(db);
            options.admin = std::make_shared<admin::AdminSite>(std::move(token), admin::openSqlSource(db),
                                                               servedDataOf(data));
        }
        RequestHandler handler(data);
        // options.admin has to be set by now, since the server receives its options here.
        WsServer server(options, handler, store);
        std::optional<MetricsServer> metrics;
        if (metricsAt) {
            // The callback reads server, handler, store and data by reference, so metrics is
            // declared after all four and is destroyed before them.
            metrics.emplace(metricsAt->first, metricsAt->second,
                            [&] { return renderMetrics(server, handler, store, data); });
            std::uint16_t metricsPort = metrics->start();
            spdlog::info("metrics on {}:{}", hostText(metricsAt->first), metricsPort);
        }
        std::uint16_t port = server.start();
        std::string host = hostText(options.host);
        // std::endl flushes, so a process reading this output through a pipe learns the port at
        // once.
        std::cout << "listening on " << host << ":" << port << std::endl;
        spdlog::info("listening on {}:{}{}", host, port, options.tlsCert.empty() ? "" : " (TLS)");
        if (options.admin) {
            // The site was built before the port was known, so it is told only now.
            options.admin->setPort(port);
            std::string url = fmt::format("{}://{}:{}/dashboard/", options.tlsCert.empty() ? "http" : "https", host, port);
            std::cout << "dashboard on " << url << std::endl;
            spdlog::info("dashboard on {}", url);
        }

        server.waitForStop();
        // Metrics and dashboard stop first because they read from what is shut down after them.
        // The store closes after the server, so records taken in until then can still be written.
        if (metrics) metrics->stop();
        if (options.admin) options.admin->stop();
        server.stop();
        if (published) published->stop();
        // Counts on both sides of close() show what the final flush wrote: 1000 before and 1040
        // after is logged as 40 at shutdown.
        auto before = store.stats();
        store.close();
        auto after = store.stats();
        auto net = server.stats();
        spdlog::info("stopped: {} connections, {} frames ({} refused); {} records stored ({} at shutdown), {} lost",
                     net.connections, net.frames, net.refused, after.stored, after.stored - before.stored, after.lost);
        // Lost records turn an otherwise orderly stop into exit status 1, so whatever started the
        // process can notice.
        return after.lost == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        // Startup failures end here too, such as a database that cannot be opened.
        spdlog::error("{}", e.what());
        return 1;
    }
}

int publish(const std::string& db, const std::string& file) {
    // Binary mode passes the bytes on unchanged, without newline translation on Windows.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that didn't open fails here. An empty one sets the fail bit on `text`, not on `in`,
    // so it goes on to publishGameData as an empty string.
    if (!in) {
        std::cerr << "vantrel-server publish: cannot read " << file << "\n";
        return 1;
    }
    try {
        auto result = publishGameData(db, text.str());
        // Problems are listed before the outcome is tested, so they also appear for a document
        // that does get published.
        for (auto& line : result.problems) std::cout << file << ": " << line << "\n";
        if (!result.published) {
            std::cout << file << ": not published\n";
            return 1;
        }
        std::cout << "published " << file << " as version " << result.version << " (stamp \"" << result.stamp
                  << "\")\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vantrel-server publish: " << e.what() << "\n";
        return 1;
    }
}

int report(const std::string& db) {
    try {
        // The whole report is read before printing starts, so a failed read leaves standard output
        // empty.
        printReport(readReport(db), std::cout);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vantrel-server report: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

// Parses into locals, runs a subcommand if one was given, and otherwise checks the values and
// hands them to serve. Status 2 marks arguments refused by the checks here, 1 a run that failed.
int main(int argc, char** argv) {
    CLI::App app{"Vantrel reference game server"};
    std::string listen = "127.0.0.1:8787";
    std::string gameData;
    std::string db = "vantrel-server.db";
    std::string logLevel = "info";
    ServerOptions options;
    StoreOptions storeOptions;
    // Durations are parsed as plain milliseconds and converted back after the checks. Starting
    // from the struct's own value keeps its default and the one shown in the help the same; the
    // timeouts below work alike.
    int batchDelayMs = static_cast<int>(storeOptions.maxDelay.count());

    app.add_option("--listen", listen, "Address to listen on, HOST:PORT (port 0 picks a free one)")->capture_default_str();
    app.add_option("--game-data", gameData, "Game-data document served to \"session\" (re-read when it changes)");
    app.add_option("--db", db, "SQLite database file, or a PostgreSQL connection string (postgresql://...)")
        ->capture_default_str();
    std::string metricsListen;
    app.add_option("--metrics-listen", metricsListen, "Serve Prometheus metrics on HOST:PORT (its own port; off by default)");
    app.add_option("--audio-dir", options.audioDir, "Folder of audio files served by plain HTTP GET under /audio/");
    app.add_option("--video-dir", options.videoDir, "Folder of promotion videos served by plain HTTP GET under /video/");
    app.add_option("--tls-cert", options.tlsCert, "TLS certificate chain (PEM); serve wss with --tls-key");
    app.add_option("--tls-key", options.tlsKey, "TLS private key (PEM)");
    app.add_option("--threads", options.threads, "I/O threads")->capture_default_str()->check(CLI::Range(1, 256));
    app.add_option("--max-connections", options.maxConnections, "Open connections at most")->capture_default_str();
    app.add_option("--max-connections-per-address", options.maxConnectionsPerAddress,
                   "Connections one client address may hold at most")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    int handshakeMs = static_cast<int>(options.handshakeTimeout.count());
    app.add_option("--handshake-timeout-ms", handshakeMs, "Time a new connection has to finish its WebSocket handshake")
        ->capture_default_str()
        ->check(CLI::Range(1, 600 * 1000));
    int fileWriteMs = static_cast<int>(options.fileWriteTimeout.count());
    app.add_option("--file-write-timeout-ms", fileWriteMs, "Time a served file's client may take no bytes before it is closed")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600 * 1000));
    int pingMs = static_cast<int>(options.pingInterval.count());
    app.add_option("--ping-interval-ms", pingMs, "Time without a word from a client before it is pinged")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600 * 1000));
    int silentMs = static_cast<int>(options.silentClientTimeout.count());
    app.add_option("--silent-client-timeout-ms", silentMs, "Time a client may send nothing of its own before it is closed")
        ->capture_default_str()
        ->check(CLI::Range(1, 24 * 3600 * 1000));
    // Zero is allowed here, unlike for the timeouts, which start at 1.
    app.add_option("--batch-delay-ms", batchDelayMs, "Longest wait of a record before its batch is written")
        ->capture_default_str()
        ->check(CLI::Range(0, 3600 * 1000));
    // The upper bound is 2^24, or 16,777,216 waiting entries.
    app.add_option("--queue-capacity", storeOptions.capacity, "Events and error reports waiting for the database at most")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 24));
    std::string adminTokenFile;
    app.add_option("--admin-token-file", adminTokenFile,
                   "File holding the token of the live-ops dashboard; turns on /dashboard/ and /api/");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error")->capture_default_str();

    auto* reportCmd = app.add_subcommand("report", "Count what a database holds");
    std::string reportDb;
    // A variable of its own and required(), so a report without --db is an error instead of
    // falling back to the server's default file.
    reportCmd->add_option("--db", reportDb, "SQLite database file or PostgreSQL connection string")->required();

    auto* publishCmd = app.add_subcommand("publish", "Check a game-data document and publish it through a PostgreSQL database");
    std::string publishDb, publishFile;
    publishCmd->add_option("--db", publishDb, "PostgreSQL connection string")->required();
    publishCmd->add_option("file", publishFile, "Game-data document (JSON)")->required();

    // The macro returns from main on a parse error and after --help, so the code below sees only
    // parsed values.
    CLI11_PARSE(app, argc, argv);

    // Logs go to standard error, leaving standard output to the address lines, reports and publish
    // results.
    spdlog::set_default_logger(spdlog::stderr_color_mt("vantrel-server"));
    spdlog::set_level(spdlog::level::from_str(logLevel));

    if (*reportCmd) return report(reportDb);
    if (*publishCmd) {
        if (!isPostgresUrl(publishDb)) {
            std::cerr << "vantrel-server publish: --db must be a PostgreSQL connection string (postgresql://...)\n";
            return 2;
        }
        return publish(publishDb, publishFile);
    }

    auto address = parseListen(listen);
    if (!address) {
        std::cerr << "--listen: expected HOST:PORT, got " << listen << "\n";
        return 2;
    }
    // Both empty means plain HTTP and both set means TLS; the two tests differ only when exactly
    // one was given.
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        std::cerr << "--tls-cert and --tls-key go together\n";
        return 2;
    }
    // Stays empty without --metrics-listen, and serve then starts no metrics server.
    std::optional<std::pair<std::string, std::uint16_t>> metricsAt;
    if (!metricsListen.empty()) {
        metricsAt = parseListen(metricsListen);
        if (!metricsAt) {
            std::cerr << "--metrics-listen: expected HOST:PORT, got " << metricsListen << "\n";
            return 2;
        }
        // Only ports are compared, so the same port on two different hosts is refused as well. Two
        // zeros pass, because each listener then picks a free port.
        if (metricsAt->second != 0 && metricsAt->second == address->second) {
            std::cerr << "--metrics-listen needs a port of its own, not the public one\n";
            return 2;
        }
    }
    options.host = address->first;
    options.port = address->second;
    options.handleSignals = true;
    storeOptions.path = db;
    storeOptions.maxDelay = std::chrono::milliseconds(batchDelayMs);
    options.fileWriteTimeout = std::chrono::milliseconds(fileWriteMs);
    options.pingInterval = std::chrono::milliseconds(pingMs);
    options.silentClientTimeout = std::chrono::milliseconds(silentMs);
    options.handshakeTimeout = std::chrono::milliseconds(handshakeMs);
    return serve(options, gameData, storeOptions, metricsAt, adminTokenFile);
}
