#pragma once
// A scripted WebSocket server on a loopback port, written on raw sockets so that it can do
// what a well-behaved server never would: answer with any bytes, answer late, never answer
// the client's close.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test {

class HostilePeer {
public:
    // The frames to send back for one text message from the client (none: stay silent).
    using Script = std::function<std::vector<std::string>(const std::string& request)>;

    struct Options {
        Script script;
        bool answerClose = true;  // false: a close frame is read and never answered
    };

    explicit HostilePeer(Options options);
    ~HostilePeer();
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    std::uint16_t port() const { return _port; }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/prod/"; }
    // Every text message received so far, in order.
    std::vector<std::string> received() const;

    // "[[[...1...]]]" nested `depth` deep.
    static std::string nested(int depth);

private:
    void acceptLoop();
    void serve(int fd);

    Options _options;
    int _listener = -1;
    std::uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _acceptor;
    mutable std::mutex _mutex;
    std::vector<std::thread> _connections;
    std::vector<int> _sockets;
    std::vector<std::string> _received;
};

}  // namespace vantrel::test
