// The floor for bench_server: a bare Beast echo server on the same threads and the same load
// (8 connections sending the event frame, one timing round trips of the session frame). What
// it reaches is what the network stack and the WebSocket framing allow before any work.
// mode 0 echoes every frame (the plain echo server, which writes back all the flood as well);
// mode 1 echoes only the probe's frames and drops the flood after reading it, as the real
// server does with events, so it is the closer floor for ingest.

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "LoadClients.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

const char* const kEvent =
    R"({"type":3,"_name":"LootUnlocked","_userId":"6f1c2d9e-4b7a-4c38-9a51-0d2e7f3b8c11","_appTime":512.25,)"
    R"("_localTime":1733312345.125,"_seq":42,"_game":"vantrel","_session":7,"route":"event"})";
const char* const kSession = R"({"v":1,"s":0,"b":7,"game":"vantrel","time":"bench-1","route":"session","_callback":0})";

std::atomic<std::uint64_t> gRead{0};
bool gEchoFlood = true;

class Echo : public std::enable_shared_from_this<Echo> {
public:
    explicit Echo(tcp::socket s) : _ws(std::move(s)) {}
    void run() {
        _ws.async_accept([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->read();
        });
    }

private:
    void read() {
        _ws.async_read(_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            gRead.fetch_add(1, std::memory_order_relaxed);
            if (!gEchoFlood && self->_buffer.size() == std::strlen(kEvent)) {
                self->_buffer.consume(self->_buffer.size());
                return self->read();
            }
            self->_ws.text(self->_ws.got_text());
            self->_ws.async_write(self->_buffer.data(), [self](beast::error_code ec, std::size_t) {
                if (ec) return;
                self->_buffer.consume(self->_buffer.size());
                self->read();
            });
        });
    }
    websocket::stream<beast::tcp_stream> _ws;
    beast::flat_buffer _buffer;
};

void accept(tcp::acceptor& a, asio::io_context& ioc) {
    a.async_accept(asio::make_strand(ioc), [&a, &ioc](beast::error_code ec, tcp::socket s) {
        if (ec) return;
        std::make_shared<Echo>(std::move(s))->run();
        accept(a, ioc);
    });
}

void BM_EchoFloor(benchmark::State& state) {
    int threads = static_cast<int>(state.range(0));
    gEchoFlood = state.range(1) == 0;
    asio::io_context ioc(threads);
    tcp::acceptor acceptor(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    auto port = acceptor.local_endpoint().port();
    accept(acceptor, ioc);
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) pool.emplace_back([&] { ioc.run(); });

    for (auto _ : state) {
        auto before = gRead.load();
        auto r = vantrel::bench::runLoad({port, {}, 8, kEvent, gEchoFlood, kSession, std::chrono::milliseconds(4000)});
        state.counters["read_per_s"] = static_cast<double>(gRead.load() - before) / r.seconds;
        state.counters["sent_per_s"] = static_cast<double>(r.floodFramesSent) / r.seconds;
        state.counters["probe_p50_ms"] = r.percentile(50);
        state.counters["probe_p99_ms"] = r.percentile(99);
        state.counters["probe_max_ms"] = r.roundTripsMs.empty() ? 0 : r.roundTripsMs.back();
    }
    ioc.stop();
    for (auto& t : pool) t.join();
}
BENCHMARK(BM_EchoFloor)->Args({4, 0})->Args({4, 1})->ArgNames({"io_threads", "mode"})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
