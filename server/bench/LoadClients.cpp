/*
 * Puts a server on this machine under websocket load: flood connections send one frame over and
 * over while a probe connection measures round trips beside them. runLoad() opens the connections
 * with blocking calls, queues each flooder's first write on its loop and then starts the loop
 * threads. From there the completion handlers keep the flooders going, while the calling thread
 * runs the probe until the time is up. The flooders share the stop flag and the sent counter;
 * their answer times are gathered after the threads have joined.
 */
#include "LoadClients.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/strand.hpp>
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

// Blocking, with the overloads that throw, so a refused connection or a failed handshake ends the
// run. no_delay turns off Nagle's algorithm, which could hold back small frames and distort the
// measured times.
std::unique_ptr<Socket> connect(asio::io_context& ioc, std::uint16_t port) {
    // Each connection lives on one single-threaded event loop: its handlers never run at once.
    auto ws = std::make_unique<Socket>(ioc);
    beast::get_lowest_layer(*ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::get_lowest_layer(*ws).socket().set_option(tcp::no_delay(true));
    ws->handshake("127.0.0.1", "/prod/");
    ws->text(true);
    return ws;
}

using Clock = std::chrono::steady_clock;

// One flood connection. Its plain members need no lock because its handlers run on one loop
// thread. frame, stop and sent point to the options and locals of runLoad(), which outlive the
// threads.
struct Flooder {
    std::unique_ptr<Socket> ws;
    const std::string* frame;
    std::atomic<bool>* stop;
    std::atomic<std::uint64_t>* sent;
    beast::flat_buffer in;
    bool timed = false;
    std::size_t window = 0;
    bool writing = false;
    std::deque<Clock::time_point> inFlight;
    std::vector<double> answerMs;

    void write() {
        // Both the write handler and drain() call this, and a Beast stream allows one async_write
        // at a time, so the flag turns the second caller away.
        if (writing || stop->load(std::memory_order_relaxed)) return;
        // With timed set, window must be at least 1: at 0 this test holds with nothing in flight,
        // and no frame ever goes out.
        if (timed && inFlight.size() >= window) return;  // the next answer starts the next write
        writing = true;
        if (timed) inFlight.push_back(Clock::now());
        ws->async_write(asio::buffer(*frame), [this](beast::error_code ec, std::size_t) {
            writing = false;
            if (ec) return;
            sent->fetch_add(1, std::memory_order_relaxed);
            write();
        });
    }
    void drain() {
        ws->async_read(in, [this](beast::error_code ec, std::size_t) {
            if (ec) return;
            in.consume(in.size());
            if (timed && !inFlight.empty()) {
                // The oldest send time belongs to the answer just read: sends at 0 and 2 ms with
                // answers at 5 and 6 ms give 5 and 4 ms.
                answerMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - inFlight.front()).count());
                inFlight.pop_front();
                write();
            }
            drain();
        });
    }
};

}  // namespace

namespace {
double percentileOf(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // The index is cut down, not interpolated: p = 99 over 200 values gives 0.99 * 199 = 197.01,
    // so sorted[197].
    auto i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1));
    return sorted[i];
}
}  // namespace

double LoadResult::percentile(double p) const { return percentileOf(roundTripsMs, p); }
double LoadResult::answerPercentile(double p) const { return percentileOf(answerMs, p); }

LoadResult runLoad(const LoadOptions& o) {
    // Four client threads, one event loop each, the connections dealt to them in turn: the
    // load itself takes no shared scheduler lock.
    constexpr int kThreads = 4;
    // Declared before flooders, so the sockets are destroyed before the contexts they belong to.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = 0; i < kThreads; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> sent{0};
    std::vector<std::unique_ptr<Flooder>> flooders;
    for (int i = 0; i < o.floodClients; ++i) {
        auto f = std::make_unique<Flooder>();
        std::uint16_t port = o.floodPorts.empty() ? o.port : o.floodPorts[static_cast<std::size_t>(i) % o.floodPorts.size()];
        f->ws = connect(*loops[static_cast<std::size_t>(i) % loops.size()], port);
        f->frame = &o.floodFrame;
        f->stop = &stop;
        f->sent = &sent;
        f->timed = o.timeAnswers;
        f->window = o.window;
        flooders.push_back(std::move(f));
    }

    asio::io_context probeIoc;
    auto probe = connect(probeIoc, o.port);

    for (auto& f : flooders) {
        asio::dispatch(f->ws->get_executor(), [&f, &o] {
            f->write();
            if (o.drainAnswers || o.timeAnswers) f->drain();
        });
    }
    std::vector<std::thread> threads;
    for (auto& loop : loops) threads.emplace_back([&l = *loop] { l.run(); });

    LoadResult r;
    auto begin = std::chrono::steady_clock::now();
    auto end = begin + o.duration;
    beast::flat_buffer answer;
    // The clock is read between round trips, so a slow answer can carry the run past o.duration;
    // r.seconds holds the real length.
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
    // stop() makes run() return without waiting for pending reads; after the joins answerMs can be
    // read from this thread.
    for (auto& loop : loops) loop->stop();
    for (auto& t : threads) t.join();
    for (auto& f : flooders) {
        r.answers += f->answerMs.size();
        r.answerMs.insert(r.answerMs.end(), f->answerMs.begin(), f->answerMs.end());
    }
    std::sort(r.answerMs.begin(), r.answerMs.end());
    beast::error_code ignored;
    probe->close(websocket::close_code::normal, ignored);
    std::sort(r.roundTripsMs.begin(), r.roundTripsMs.end());
    return r;
}

void sendAndReadAnswers(std::uint16_t port, const std::string& frame, int count) {
    asio::io_context ioc;
    auto ws = connect(ioc, port);
    beast::flat_buffer answer;
    for (int i = 0; i < count; ++i) {
        ws->write(asio::buffer(frame));
        ws->read(answer);
        answer.consume(answer.size());
    }
    beast::error_code ignored;
    ws->close(websocket::close_code::normal, ignored);
}

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X characters in tmpl itself, which is why tmpl is the
    // result.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

}  // namespace vantrel::bench
