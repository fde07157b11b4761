#pragma once
// A blocking WebSocket client for the server's tests, with time-outs on every wait, and raw
// access to the socket for frames the normal client would never send.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::test {

struct ClientOptions {
    std::string path = "/prod/";
    bool tls = false;
    std::string caFile;  // with tls: the certificate to trust
    std::string source;  // a loopback address to connect from (127.0.0.2, ...); empty: any
};

class WsTestClient {
public:
    // Connects and completes the WebSocket handshake; throws std::runtime_error on failure.
    explicit WsTestClient(std::uint16_t port, ClientOptions options = {});
    ~WsTestClient();

    void send(std::string_view text);
    void sendBinary(std::string_view bytes);
    // The next text frame; nullopt when the connection closed or nothing came in time.
    std::optional<std::string> read(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The close code the server sent, once read() has seen the connection close (0 if none).
    int closeCode() const;
    // Bytes written straight to the socket, bypassing the framing.
    void sendRaw(std::string_view bytes);
    // Ends the TCP connection without a close handshake.
    void drop();

    // The HTTP status of an upgrade request for `path` (101 when accepted).
    static int upgradeStatus(std::uint16_t port, const std::string& path);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

// A socket that connects and sends half of an upgrade request, then nothing; closed when gone.
class HalfOpenSocket {
public:
    explicit HalfOpenSocket(std::uint16_t port);
    ~HalfOpenSocket();
    HalfOpenSocket(const HalfOpenSocket&) = delete;
    HalfOpenSocket& operator=(const HalfOpenSocket&) = delete;
    // Whether the server closed it within `timeout`.
    bool closedByServer(std::chrono::milliseconds timeout);

private:
    int _fd = -1;
};

// A client frame header for a masked text frame of `length` payload bytes with mask 0.
std::string maskedTextHeader(std::uint64_t length);

}  // namespace vantrel::test
