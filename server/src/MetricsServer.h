#pragma once
// `--metrics-listen`: a port of its own, apart from the public one, answering `GET /metrics`
// with the instance's figures in Prometheus' text format. One request at a time on one thread:
// a scraper asks every few seconds; a client that stalls is dropped after a short wait.

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace vantrel::server {

class MetricsServer {
public:
    using Render = std::function<std::string()>;

    MetricsServer(std::string host, std::uint16_t port, Render render);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Binds and starts answering; returns the bound port. Throws std::runtime_error.
    std::uint16_t start();
    void stop();

private:
    void run();
    void answer(int client);

    std::string _host;
    std::uint16_t _port;
    Render _render;
    int _listen = -1;
    int _stopPipe[2] = {-1, -1};
    std::thread _thread;
};

}  // namespace vantrel::server
