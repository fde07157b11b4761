/*
 * Answers HTTP requests for /metrics on a listening socket, one client after another on a single
 * thread. start() binds the socket, opens a pipe and launches the thread; run() then sleeps in
 * poll until either a client or a byte on the pipe arrives. answer() reads one request and
 * replies, and run() closes the connection. stop() writes to the pipe, joins the thread and only
 * then closes the descriptors that the thread was using.
 */
#include "MetricsServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "Printable.h"

namespace vantrel::server {

namespace {

// Checked before each read of up to 1024 bytes, so a request can reach 8191 + 1024 = 9215 bytes
// and still be answered if its header ends in that last piece.
constexpr std::size_t kMaxRequest = 8192;
// Applies to each single receive or send that makes no progress, not to the request as a whole.
constexpr int kClientWaitMs = 2000;

// A send may take only part of the data, so the loop drops what was sent and goes on. MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE, which by default would end the
// process. A failure or time-out just gives up, since the caller closes the connection next.
void sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The body comes last and unchanged; answer() relies on that when it cuts the body off for HEAD.
std::string response(int status, const char* reason, std::string_view type, std::string_view body) {
    return fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                       status, reason, type, body.size(), body);
}

}  // namespace

MetricsServer::MetricsServer(std::string host, std::uint16_t port, Render render)
    : _host(std::move(host)), _port(port), _render(std::move(render)) {}

// A std::thread destroyed while still joinable terminates the program, so the join in stop() has
// to happen first.
MetricsServer::~MetricsServer() { stop(); }

std::uint16_t MetricsServer::start() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string port = std::to_string(_port);
    if (int rc = ::getaddrinfo(_host.c_str(), port.c_str(), &hints, &found); rc != 0)
        throw std::runtime_error(fmt::format("--metrics-listen {}:{}: {}", _host, _port, ::gai_strerror(rc)));
    // Only the first address found is tried, even when the host name resolves to several.
    _listen = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    int one = 1;
    // The chain stops at the first failing call, so errno belongs to that call.
    bool ok = _listen >= 0 && ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
              ::bind(_listen, found->ai_addr, found->ai_addrlen) == 0 && ::listen(_listen, 16) == 0;
    // Saved at once, because freeaddrinfo and close may overwrite errno before the message is
    // built.
    int error = errno;
    ::freeaddrinfo(found);
    if (!ok) {
        if (_listen >= 0) ::close(_listen);
        _listen = -1;
        throw std::runtime_error(fmt::format("cannot listen for metrics on {}:{}: {}", _host, _port, std::strerror(error)));
    }
    // Asks the system for the real port, which differs from _port when that is 0 and the system
    // picks a free one.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&bound), &length);
    std::uint16_t boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                                 : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // The pipe must exist before the thread starts, since run() polls its read end from the first
    // round.
    if (::pipe2(_stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    _thread = std::thread([this] { run(); });
    return boundPort;
}

// Can be called again, or without a successful start(): the thread is then not joinable and closed
// descriptors are -1. A client being answered is finished first, so the join can wait for it.
void MetricsServer::stop() {
    if (_thread.joinable()) {
        char byte = 0;
        [[maybe_unused]] auto n = ::write(_stopPipe[1], &byte, 1);
        _thread.join();
    }
    for (int* fd : {&_listen, &_stopPipe[0], &_stopPipe[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void MetricsServer::run() {
    for (;;) {
        pollfd fds[2] = {{_listen, POLLIN, 0}, {_stopPipe[0], POLLIN, 0}};
        // There is no time-out, so the pipe is what wakes an idle thread for stopping.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            spdlog::error("metrics: poll failed: {}", std::strerror(errno));
            return;
        }
        // Looked at before the listening socket, so that a stop wins over a client waiting at the
        // same moment.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int client = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        timeval wait{kClientWaitMs / 1000, (kClientWaitMs % 1000) * 1000};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        answer(client);
        ::close(client);
    }
}

// Reads up to the blank line that ends the header, then uses the first line alone; a request body
// is not waited for.
void MetricsServer::answer(int client) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (request.size() >= kMaxRequest) {
            sendAll(client, response(431, "Request Header Fields Too Large", "text/plain", "request too large\n"));
            return;
        }
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;  // gone, or too slow
        request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string_view line(request);
    line = line.substr(0, line.find("\r\n"));
    auto firstSpace = line.find(' ');
    // For "GET /metrics?x=1 HTTP/1.1" the spaces are at 3 and 16, so the target is the 12
    // characters from 4 and the path is "/metrics". Without a second space the length becomes huge
    // and substr clamps it to the end of the line; without a first one the target is empty.
    auto secondSpace = line.find(' ', firstSpace == std::string_view::npos ? line.size() : firstSpace + 1);
    std::string_view method = line.substr(0, firstSpace);
    std::string_view target =
        firstSpace == std::string_view::npos ? std::string_view() : line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::string_view path = target.substr(0, target.find('?'));
    if (method != "GET" && method != "HEAD") {
        sendAll(client, response(405, "Method Not Allowed", "text/plain", "GET only\n"));
    } else if (path != "/metrics") {
        spdlog::debug("metrics: {} not found", printable(target, 64));
        sendAll(client, response(404, "Not Found", "text/plain", "only /metrics\n"));
    } else {
        // Rendered for HEAD too, so that its Content-Length equals what GET would report.
        std::string body = _render();
        std::string answer = response(200, "OK", "text/plain; version=0.0.4; charset=utf-8", body);
        if (method == "HEAD") answer.resize(answer.size() - body.size());
        sendAll(client, answer);
    }
}

}  // namespace vantrel::server
