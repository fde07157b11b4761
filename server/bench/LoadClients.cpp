#include "LoadClients.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace vantrel::bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

using Socket = websocket::stream<beast::tcp_stream>;

std::unique_ptr<Socket> connect(asio::io_context& ioc, std::uint16_t port) {
    auto ws = std::make_unique<Socket>(ioc);
    beast::get_lowest_layer(*ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::get_lowest_layer(*ws).socket().set_option(tcp::no_delay(true));
    ws->handshake("127.0.0.1", "/prod/");
    ws->text(true);
    return ws;
}

struct Flooder {
    std::unique_ptr<Socket> ws;
    const std::string* frame;
    std::atomic<bool>* stop;
    std::atomic<std::uint64_t>* sent;
    beast::flat_buffer in;

    void write() {
        if (stop->load(std::memory_order_relaxed)) return;
        ws->async_write(asio::buffer(*frame), [this](beast::error_code ec, std::size_t) {
            if (ec) return;
            sent->fetch_add(1, std::memory_order_relaxed);
            write();
        });
    }
    void drain() {
        ws->async_read(in, [this](beast::error_code ec, std::size_t) {
            if (ec) return;
            in.consume(in.size());
            drain();
        });
    }
};

}  // namespace

double LoadResult::percentile(double p) const {
    if (roundTripsMs.empty()) return 0;
    auto i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(roundTripsMs.size() - 1));
    return roundTripsMs[i];
}

LoadResult runLoad(const LoadOptions& o) {
    asio::io_context ioc;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> sent{0};
    std::vector<std::unique_ptr<Flooder>> flooders;
    for (int i = 0; i < o.floodClients; ++i)
        flooders.push_back(std::make_unique<Flooder>(Flooder{connect(ioc, o.port), &o.floodFrame, &stop, &sent, {}}));

    asio::io_context probeIoc;
    auto probe = connect(probeIoc, o.port);

    for (auto& f : flooders) {
        f->write();
        if (o.drainAnswers) f->drain();
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { ioc.run(); });

    LoadResult r;
    auto begin = std::chrono::steady_clock::now();
    auto end = begin + o.duration;
    beast::flat_buffer answer;
    while (std::chrono::steady_clock::now() < end) {
        auto t0 = std::chrono::steady_clock::now();
        probe->write(asio::buffer(o.probeFrame));
        probe->read(answer);
        auto t1 = std::chrono::steady_clock::now();
        answer.consume(answer.size());
        r.roundTripsMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    r.floodFramesSent = sent.load();

    stop = true;
    ioc.stop();
    for (auto& t : threads) t.join();
    beast::error_code ignored;
    probe->close(websocket::close_code::normal, ignored);
    std::sort(r.roundTripsMs.begin(), r.roundTripsMs.end());
    return r;
}

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

}  // namespace vantrel::bench
