// vantrel-server: the reference game server, and `vantrel-server report` over its database.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "GameDataSource.h"
#include "Report.h"
#include "RequestHandler.h"
#include "Sqlite.h"
#include "Store.h"
#include "WsServer.h"

using namespace vantrel::server;

namespace {

// "HOST:PORT", "[v6-address]:PORT" or ":PORT".
std::optional<std::pair<std::string, std::uint16_t>> parseListen(const std::string& text) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string host = text.substr(0, colon);
    std::string port = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) host = "0.0.0.0";
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    unsigned long n = std::stoul(port);
    if (n > 65535) return std::nullopt;
    return std::make_pair(host, static_cast<std::uint16_t>(n));
}

int serve(ServerOptions options, const std::string& gameData, StoreOptions storeOptions) {
    try {
        Store store(std::move(storeOptions));
        GameDataSource data(gameData);
        if (gameData.empty()) spdlog::warn("no --game-data given: game-data checks are answered with an error");
        else data.current();  // load now, so a broken file shows at start
        RequestHandler handler(data);
        WsServer server(options, handler, store);
        std::uint16_t port = server.start();
        std::string host = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
        std::cout << "listening on " << host << ":" << port << std::endl;
        spdlog::info("listening on {}:{}{}", host, port, options.tlsCert.empty() ? "" : " (TLS)");

        server.waitForStop();
        server.stop();
        auto before = store.stats();
        store.close();
        auto after = store.stats();
        auto net = server.stats();
        spdlog::info("stopped: {} connections, {} frames ({} refused); {} records stored ({} at shutdown), {} lost",
                     net.connections, net.frames, net.refused, after.stored, after.stored - before.stored, after.lost);
        return after.lost == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
        return 1;
    }
}

int report(const std::string& db) {
    try {
        printReport(readReport(db), std::cout);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vantrel-server report: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vantrel reference game server"};
    std::string listen = "127.0.0.1:8787";
    std::string gameData;
    std::string db = "vantrel-server.db";
    std::string logLevel = "info";
    ServerOptions options;
    StoreOptions storeOptions;
    int batchDelayMs = static_cast<int>(storeOptions.maxDelay.count());

    app.add_option("--listen", listen, "Address to listen on, HOST:PORT (port 0 picks a free one)")->capture_default_str();
    app.add_option("--game-data", gameData, "Game-data document served to \"session\" (re-read when it changes)");
    app.add_option("--db", db, "SQLite database file")->capture_default_str();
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
    app.add_option("--batch-delay-ms", batchDelayMs, "Longest wait of a record before its batch is written")
        ->capture_default_str()
        ->check(CLI::Range(0, 3600 * 1000));
    app.add_option("--queue-capacity", storeOptions.capacity, "Events and error reports waiting for the database at most")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 24));
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error")->capture_default_str();

    auto* reportCmd = app.add_subcommand("report", "Count what a database holds");
    std::string reportDb;
    reportCmd->add_option("--db", reportDb, "SQLite database file")->required();

    CLI11_PARSE(app, argc, argv);

    spdlog::set_default_logger(spdlog::stderr_color_mt("vantrel-server"));
    spdlog::set_level(spdlog::level::from_str(logLevel));

    if (*reportCmd) return report(reportDb);

    auto address = parseListen(listen);
    if (!address) {
        std::cerr << "--listen: expected HOST:PORT, got " << listen << "\n";
        return 2;
    }
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        std::cerr << "--tls-cert and --tls-key go together\n";
        return 2;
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
    return serve(options, gameData, storeOptions);
}
