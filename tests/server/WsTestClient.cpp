/*
 * Gives the tests a WebSocket client over Boost.Beast, plus ways to misbehave that a normal client
 * avoids: raw bytes, abrupt drops and sockets whose handshake never ends. WsTestClient passes its
 * calls to an Impl, which has a plain and a TLS form. Writes are blocking; reads are asynchronous
 * underneath so that they can time out.
 */
#include "WsTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace vantrel::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Runs one asynchronous operation to its end or to the time-out (then cancels it).
template <class Start, class Cancel>
bool runFor(asio::io_context& ioc, std::chrono::milliseconds timeout, Start start, Cancel cancel) {
    bool done = false;
    start(done);
    // A context that has run out of work stays stopped until restart(), and run_for() would return
    // at once.
    ioc.restart();
    ioc.run_for(timeout);
    if (!done) {
        cancel();
        ioc.restart();
        // Waits for the cancelled handler to run, since it refers to done and to locals of the
        // caller that are gone after the return.
        ioc.run();
    }
    return done;
}

}  // namespace

// The stream's type differs with and without TLS, so this interface lets one pointer hold either.
struct WsTestClient::Impl {
    virtual ~Impl() = default;
    virtual void send(std::string_view text, bool binary) = 0;
    virtual std::optional<std::string> read(std::chrono::milliseconds timeout) = 0;
    virtual int closeCode() = 0;
    virtual tcp::socket& socket() = 0;
};

namespace {

template <bool Tls>
struct ClientImpl : WsTestClient::Impl {
    using Next = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;
    // ioc and ctx stand before ws, which refers to them, and so outlive it.
    asio::io_context ioc;
    asio::ssl::context ctx{asio::ssl::context::tls_client};
    std::unique_ptr<websocket::stream<Next>> ws;
    bool closed = false;

    ClientImpl(std::uint16_t port, const ClientOptions& o) {
        if constexpr (Tls) {
            ctx.set_verify_mode(asio::ssl::verify_peer);
            ctx.load_verify_file(o.caFile);
            ws = std::make_unique<websocket::stream<Next>>(ioc, ctx);
        } else {
            ws = std::make_unique<websocket::stream<Next>>(ioc);
        }
        auto& lowest = beast::get_lowest_layer(*ws);
        lowest.expires_after(std::chrono::seconds(10));
        if (!o.source.empty()) {
            lowest.socket().open(tcp::v4());
            // Port 0 lets the system choose the port; only the source address is fixed.
            lowest.socket().bind(tcp::endpoint(asio::ip::make_address(o.source), 0));
        }
        lowest.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        if constexpr (Tls) {
            // Set before the handshake, during which the certificate is checked: it must chain to
            // caFile and be valid for localhost.
            ws->next_layer().set_verify_callback(asio::ssl::host_name_verification("localhost"));
            ws->next_layer().handshake(asio::ssl::stream_base::client);
        }
        // The ten second expiry set above would otherwise still hold for later asynchronous reads.
        lowest.expires_never();
        ws->read_message_max(64 << 20);
        ws->handshake("localhost", o.path);
    }

    void send(std::string_view text, bool binary) override {
        // The setting stays on the stream, so it is made anew for each message.
        ws->binary(binary);
        ws->write(asio::buffer(text.data(), text.size()));
    }

    std::optional<std::string> read(std::chrono::milliseconds timeout) override {
        if (closed) return std::nullopt;
        beast::flat_buffer buffer;
        beast::error_code result;
        bool done = runFor(
            ioc, timeout,
            [&](bool& flag) {
                ws->async_read(buffer, [&](beast::error_code ec, std::size_t) {
                    result = ec;
                    flag = true;
                });
            },
            [&] { beast::get_lowest_layer(*ws).cancel(); });
        if (!done) return std::nullopt;
        if (result) {
            // Set for any error, a cancelled read included, after which the stream is not read
            // again.
            closed = true;
            return std::nullopt;
        }
        return beast::buffers_to_string(buffer.data());
    }

    // Filled in from the close frame that read() receives, so it has no meaning before read() has
    // come back empty.
    int closeCode() override { return ws->reason().code; }
    tcp::socket& socket() override { return beast::get_lowest_layer(*ws).socket(); }
};

}  // namespace

WsTestClient::WsTestClient(std::uint16_t port, ClientOptions options) {
    try {
        if (options.tls) _impl = std::make_unique<ClientImpl<true>>(port, options);
        else _impl = std::make_unique<ClientImpl<false>>(port, options);
    } catch (const boost::system::system_error& e) {
        throw std::runtime_error(std::string("WebSocket connect failed: ") + e.what());
    }
}

WsTestClient::~WsTestClient() = default;

void WsTestClient::send(std::string_view text) { _impl->send(text, false); }
void WsTestClient::sendBinary(std::string_view bytes) { _impl->send(bytes, true); }
std::optional<std::string> WsTestClient::read(std::chrono::milliseconds timeout) { return _impl->read(timeout); }
int WsTestClient::closeCode() const { return _impl->closeCode(); }

// Goes past Beast straight to the TCP socket, so on a TLS client the bytes would land unencrypted
// in the middle of the TLS stream.
void WsTestClient::sendRaw(std::string_view bytes) { asio::write(_impl->socket(), asio::buffer(bytes.data(), bytes.size())); }

void WsTestClient::drop() {
    beast::error_code ignored;
    // Ends the TCP connection without a close frame, so the server sees a lost connection and not
    // a finished one.
    _impl->socket().shutdown(tcp::socket::shutdown_both, ignored);
    _impl->socket().close(ignored);
}

int WsTestClient::upgradeStatus(std::uint16_t port, const std::string& path) {
    // A plain HTTP exchange: the WebSocket handshake would not read a refusal that has a body.
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> req(http::verb::get, path, 11);
    req.set(http::field::host, "localhost");
    req.set(http::field::connection, "Upgrade");
    req.set(http::field::upgrade, "websocket");
    req.set(http::field::sec_websocket_version, "13");
    req.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> res;
    res.skip(false);
    // Only the header is read: the status is in it, and after a 101 the connection stays open.
    http::read_header(stream, buffer, res);
    return static_cast<int>(res.get().result_int());
}

HalfOpenSocket::HalfOpenSocket(std::uint16_t port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_fd < 0 || ::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("half-open socket: cannot connect");
    // The blank line that ends the header is missing, so the server has to go on waiting for the
    // rest.
    const char half[] = "GET /prod/ HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\n";
    (void)::send(_fd, half, sizeof half - 1, MSG_NOSIGNAL);
}

HalfOpenSocket::~HalfOpenSocket() {
    if (_fd >= 0) ::close(_fd);
}

bool HalfOpenSocket::closedByServer(std::chrono::milliseconds timeout) {
    pollfd p{_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char c;
    // poll() also wakes for data, so the read decides: a byte received means that the server
    // answered, and gives false.
    return ::recv(_fd, &c, 1, MSG_DONTWAIT) <= 0;  // end of stream or reset: closed
}

std::string maskedTextHeader(std::uint64_t length) {
    std::string h;
    h += static_cast<char>(0x81);  // FIN, text
    // The length takes one of three forms: 100 gives the bytes 81 e4, 5041 gives 81 fe 13 b1, and
    // anything above 65535 gives 81 ff and eight length bytes, highest first.
    if (length < 126) {
        h += static_cast<char>(0x80 | length);
    } else if (length <= 0xffff) {
        h += static_cast<char>(0x80 | 126);
        h += static_cast<char>(length >> 8);
        h += static_cast<char>(length & 0xff);
    } else {
        h += static_cast<char>(0x80 | 127);
        for (int i = 7; i >= 0; --i) h += static_cast<char>((length >> (8 * i)) & 0xff);
    }
    h.append(4, '\0');  // mask key 0: the payload goes as written
    return h;
}

}  // namespace vantrel::test
