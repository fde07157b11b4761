// Both ends of a game connection send small frames at once: the game's client socket and the
// server's accepted socket have Nagle's algorithm off (TCP_NODELAY). Without it a small frame
// that follows another waits for the first one's acknowledgement (about 40 ms on loopback).

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "GameDataSource.h"
#include "RequestHandler.h"
#include "Store.h"
#include "WsServer.h"
#include "online/Url.h"
#include "online/WebSocketClient.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

// The ports are in host byte order. The descriptor is only borrowed from whoever opened it, so
// users of this struct may query it but must not close it.
struct TcpSocket {
    int fd;
    std::uint16_t localPort;
    std::uint16_t peerPort;  // 0 for a listening socket
};

// This process's IPv4 TCP sockets.
std::vector<TcpSocket> tcpSockets() {
    std::vector<TcpSocket> out;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return out;
    while (dirent* e = ::readdir(dir)) {
        int fd = std::atoi(e->d_name);
        struct stat st {};
        // The names "." and ".." have to be skipped by their first character, since atoi would
        // turn them into 0, a real descriptor. The directory stream's own descriptor is listed too
        // and falls out at S_ISSOCK.
        if (e->d_name[0] == '.' || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_in local{}, peer{};
        socklen_t n = sizeof local, m = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) != 0 || local.sin_family != AF_INET) continue;
        int type = 0;
        socklen_t t = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &t) != 0 || type != SOCK_STREAM) continue;
        std::uint16_t peerPort = 0;
        // getpeername fails on a socket that is not connected, which leaves the port at 0.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &m) == 0) peerPort = ntohs(peer.sin_port);
        out.push_back({fd, ntohs(local.sin_port), peerPort});
    }
    ::closedir(dir);
    return out;
}

// Returns -1 when the option cannot be read, so that a failed lookup differs from 0, the option
// being off.
int noDelay(int fd) {
    int on = -1;
    socklen_t n = sizeof on;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &n) != 0) return -1;
    return on;
}

TEST(NoDelay, TheGamesClientSocketAndTheServersAcceptedSocketSendSmallFramesAtOnce) {
    TempDir dir;
    std::ofstream(dir.path() + "/data.json") << R"({"data":{},"time":"t"})";
    server::StoreOptions so;
    so.path = dir.path() + "/server.db";
    server::Store store(so);
    server::GameDataSource data(dir.path() + "/data.json");
    server::RequestHandler handler(data);
    server::ServerOptions o;
    o.port = 0;
    o.threads = 1;
    server::WsServer ws(o, handler, store);
    const std::uint16_t port = ws.start();

    auto url = Url::parse("ws://127.0.0.1:" + std::to_string(port) + "/prod/");
    ASSERT_TRUE(url);
    auto client = WebSocketClient::create(*url, {});
    std::atomic<bool> open{false};
    client->connect({[&] { open = true; }, {}, {}, {}});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!open && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The handshake is answered through the accepted socket, so once the client is open both ends
    // are in this process's descriptor table.
    ASSERT_TRUE(open);

    int clientSide = -1, serverSide = -1;
    for (const TcpSocket& s : tcpSockets()) {
        // With the server on port 40000 and the client on 51000, the client's socket has peer
        // 40000, while the accepted one has local port 40000 and peer 51000. The listener also has
        // local port 40000, but its peer is 0, so it is passed over.
        if (s.peerPort == port) clientSide = noDelay(s.fd);
        else if (s.localPort == port && s.peerPort != 0) serverSide = noDelay(s.fd);
    }
    EXPECT_EQ(clientSide, 1) << "the game's client socket (-1: not found)";
    EXPECT_EQ(serverSide, 1) << "the server's accepted socket (-1: not found)";

    // The client goes first, while the server still runs to answer its close and while `open`,
    // which its callback refers to, still exists. The store is closed only after the server using
    // it has stopped.
    client->close();
    client.reset();
    ws.stop();
    store.close();
}

}  // namespace
}  // namespace vantrel::test
