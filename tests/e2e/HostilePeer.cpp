/*
 * Plays a small WebSocket server on the loopback address whose answers come from a script. The
 * constructor opens the listener and starts an accept thread, which gives each connection its own
 * thread in serve(): first the upgrade handshake, then a loop over client frames. Text messages
 * are kept for received(), and _mutex guards that list together with the sockets and connection
 * threads. Setting _stop ends the loops, after which the destructor joins the threads and closes
 * the sockets.
 */
#include "HostilePeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vantrel::test {
namespace {

// Reads exactly n bytes; false when the peer is gone or the server stops.
bool readExact(int fd, std::string& out, size_t n, const std::atomic<bool>& stop) {
    // With n at zero the loop is skipped and the result is true with an empty text, as a frame
    // without payload needs.
    out.clear();
    while (out.size() < n) {
        pollfd p{fd, POLLIN, 0};
        // The wait is limited to 50 ms so that stop is noticed even when the client sends nothing.
        int r = ::poll(&p, 1, 50);
        if (stop) return false;
        if (r <= 0) continue;
        char buf[65536];
        // Never asks for more than is missing, so bytes of the next frame stay in the socket.
        ssize_t got = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0) return false;
        out.append(buf, static_cast<size_t>(got));
    }
    return true;
}

void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
        // end the test process. One call may send only part of the bytes, hence the loop.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// A server frame (unmasked) with the given opcode.
std::string frame(unsigned char opcode, const std::string& payload) {
    // The high bit marks the final fragment, so each message goes out as one frame.
    std::string f(1, static_cast<char>(0x80 | opcode));
    uint64_t n = payload.size();
    // Up to 125 the length fits in this byte. 126 announces two more bytes and 127 eight, highest
    // byte first: 300 is written as 126, 1, 44.
    if (n < 126) {
        f += static_cast<char>(n);
    } else if (n <= 0xffff) {
        f += static_cast<char>(126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xff);
    } else {
        f += static_cast<char>(127);
        for (int i = 7; i >= 0; --i) f += static_cast<char>((n >> (8 * i)) & 0xff);
    }
    return f + payload;
}

// Proves to the client that the upgrade was understood: its key plus the fixed text from RFC 6455,
// hashed with SHA-1 and written in Base64.
std::string acceptKey(const std::string& key) {
    std::string in = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(in.data()), in.size(), digest);
    // The 20 digest bytes become 28 characters and a terminator, which fits easily.
    unsigned char out[64];
    int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
}

std::string headerValue(const std::string& request, std::string name) {
    // The lower-case copy serves only the search. The value is cut from the original request,
    // because the key is Base64 and its case matters.
    std::string lower = request;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The leading line break ties the match to the start of a header line.
    auto at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) return {};
    // Skips the two line-break characters, the name and the colon.
    at += name.size() + 3;
    auto end = request.find("\r\n", at);
    std::string v = request.substr(at, end - at);
    v.erase(0, v.find_first_not_of(' '));
    v.erase(v.find_last_not_of(' ') + 1);
    return v;
}

}  // namespace

HostilePeer::HostilePeer(Options options) : _options(std::move(options)) {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, so the system picks a free one, which getsockname() reads back below.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(_listener, 16) != 0)
        throw std::runtime_error("hostile peer: cannot listen");
    socklen_t len = sizeof a;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    // Started last, when the listener is ready and the port is known.
    _acceptor = std::thread([this] { acceptLoop(); });
}

HostilePeer::~HostilePeer() {
    _stop = true;
    // The accept thread goes first; after that no connection can be added behind the destructor's
    // back.
    _acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> g(_mutex);
        for (int fd : _sockets) ::shutdown(fd, SHUT_RDWR);
        // The threads are moved out and joined without the lock, because serve() takes the same
        // mutex to store a message and could otherwise never finish.
        connections.swap(_connections);
    }
    for (auto& t : connections) t.join();
    // Closed only after the joins, so no thread can still use a descriptor number that the system
    // has given away again.
    for (int fd : _sockets) ::close(fd);
    ::close(_listener);
}

std::vector<std::string> HostilePeer::received() const {
    std::lock_guard<std::mutex> g(_mutex);
    return _received;
}

std::string HostilePeer::nested(int depth) {
    // A depth of 2 gives [[1]].
    return std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
}

void HostilePeer::acceptLoop() {
    while (!_stop) {
        pollfd p{_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept(_listener, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> g(_mutex);
        _sockets.push_back(fd);
        _connections.emplace_back([this, fd] { serve(fd); });
    }
}

void HostilePeer::serve(int fd) {
    // The upgrade request, then the 101 answer.
    std::string request, byte;
    // Reads one byte at a time to stop exactly after the blank line; a larger read could swallow
    // the start of the first frame.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!readExact(fd, byte, 1, _stop)) return;
        request += byte;
    }
    sendAll(fd, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Accept: " + acceptKey(headerValue(request, "Sec-WebSocket-Key")) + "\r\n\r\n");

    std::string head, more, mask, payload;
    while (readExact(fd, head, 2, _stop)) {
        unsigned char opcode = static_cast<unsigned char>(head[0]) & 0x0f;
        bool masked = (static_cast<unsigned char>(head[1]) & 0x80) != 0;
        uint64_t length = static_cast<unsigned char>(head[1]) & 0x7f;
        // 126 and 127 are not lengths but say that the real one follows in two or eight bytes,
        // highest first.
        if (length >= 126) {
            if (!readExact(fd, more, length == 126 ? 2 : 8, _stop)) return;
            length = 0;
            for (char c : more) length = (length << 8) | static_cast<unsigned char>(c);
        }
        if (masked && !readExact(fd, mask, 4, _stop)) return;
        // The payload is read before the opcode is looked at, so that skipped frames leave the
        // stream at the next frame's start.
        if (!readExact(fd, payload, static_cast<size_t>(length), _stop)) return;
        if (masked)
            for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);

        if (opcode == 0x8) {  // close
            if (!_options.answerClose) continue;  // hold the connection open, say nothing
            // The client's close payload is sent back unchanged, and then only the sending side is
            // shut down; the descriptor stays open until the destructor.
            sendAll(fd, frame(0x8, payload));
            ::shutdown(fd, SHUT_WR);
            return;
        }
        if (opcode == 0x9) {  // ping
            sendAll(fd, frame(0xA, payload));
            continue;
        }
        if (opcode != 0x1) continue;
        {
            // Stored before any answer is sent, so a client that has its answer also finds its
            // message in received(). The lock ends before the script runs, which may therefore
            // call received() itself.
            std::lock_guard<std::mutex> g(_mutex);
            _received.push_back(payload);
        }
        // Each answer becomes its own text frame, and an empty list leaves the message unanswered.
        if (_options.script)
            for (const std::string& answer : _options.script(payload)) sendAll(fd, frame(0x1, answer));
    }
}

}  // namespace vantrel::test
