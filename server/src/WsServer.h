#pragma once
// The WebSocket front of the server. Every connection reads one frame at a time, hands it to
// the RequestHandler, sends the answers and passes the records on to the Store. The network
// library stays inside WsServer.cpp.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace vantrel::server {

class RequestHandler;
class Store;
namespace admin {
class AdminSite;
}

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8787;  // 0 picks a free port
    std::string tlsCert;        // PEM files; TLS when both are given
    std::string tlsKey;
    int threads = 4;
    std::size_t maxConnections = 1024;
    // Connections one client address may hold, open or still opening. Players behind one
    // carrier's address share it, so it is generous; it stops one host from taking them all.
    std::size_t maxConnectionsPerAddress = 256;
    // Time from the TCP accept to a finished WebSocket handshake (TLS included).
    std::chrono::milliseconds handshakeTimeout{5000};
    // A served file's writer that gets no byte out for this long is closed.
    std::chrono::milliseconds fileWriteTimeout{30000};
    std::size_t maxFrameBytes = 1 << 20;
    // An open client the server has heard nothing from (not even a pong) for this long is
    // pinged, and closed when a second such stretch passes without an answer.
    std::chrono::milliseconds pingInterval{30000};
    // An open client that sends no frame and no ping of its own for this long is closed. The
    // game sends its session check at once and then events as it is played, and its client
    // pings every minute when idle (WebSocketClient), so it never comes near this.
    std::chrono::milliseconds silentClientTimeout{10 * 60 * 1000};
    std::size_t writeQueueLimit = 64;  // answers waiting on one connection before it stops reading
    std::string audioDir;              // served under /audio/ by plain HTTP GET; empty: nothing
    std::string videoDir;              // served under /video/ the same way
    std::shared_ptr<admin::AdminSite> admin;  // the dashboard under /dashboard/ and /api/; null: 404
    bool handleSignals = false;        // SIGINT and SIGTERM end waitForStop()
    std::chrono::milliseconds shutdownGrace{5000};
};

struct ServerStats {
    std::uint64_t connections = 0;     // accepted WebSocket connections
    std::uint64_t frames = 0;          // text frames handled
    std::uint64_t refused = 0;         // frames answered with an error
    std::uint64_t storePauses = 0;     // times a connection waited for room in the store
    std::uint64_t refusedSockets = 0;  // sockets closed at accept (no room, address over its share)
    std::uint64_t evictedOpening = 0;  // still-opening connections closed to make room
    std::size_t open = 0;              // sockets open now, upgraded or still opening
};

class WsServer {
public:
    WsServer(ServerOptions options, RequestHandler& handler, Store& store);
    ~WsServer();
    WsServer(const WsServer&) = delete;
    WsServer& operator=(const WsServer&) = delete;

    // Binds, listens and starts the I/O threads; returns the bound port. Throws
    // std::runtime_error when the address cannot be bound or the TLS files cannot be used.
    std::uint16_t start();
    // Blocks until stop() is called or, with handleSignals, SIGINT or SIGTERM arrives.
    void waitForStop();
    // Stops accepting, closes every connection (going away) after handing any record it
    // still holds to the store, and joins the I/O threads. Safe to call more than once.
    void stop();

    ServerStats stats() const;

    struct Impl;  // defined in WsServer.cpp; named here so that file's connection class can reach it

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace vantrel::server
