// The Boost.Beast WebSocket client: one I/O thread per client object runs every socket
// operation, so a session's handlers never race each other. Public calls post onto it.

#include "online/WebSocketClient.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/platform/Log.h"

namespace vantrel {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = net::ip::tcp;

// One connection from start to end, used once: a reconnect makes a new session. The base hides
// whether the stream is plain or TLS. It must be owned by a shared_ptr, because each pending
// handler holds one to keep the session alive, and its methods run on the I/O thread.
class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    virtual ~SessionBase() = default;
    virtual void start() = 0;
    virtual void write(std::string text) = 0;
    virtual void close() = 0;
    // Drop the listeners and close: the session's events reach no one from now on.
    void abandon() {
        // Cleared first, since the close makes pending operations fail and their handlers would
        // otherwise report to the old listeners.
        listeners = {};
        close();
    }
    bool finished() const { return _finished; }

    WebSocketListeners listeners;

protected:
    // Every error ends here, and only the first counts: when a read and a write both fail, onClose
    // is still called once. A regular close or a cancelled operation gives onClose without
    // onError.
    void fail(beast::error_code ec, const char* what) {
        if (_finished) return;
        _finished = true;
        bool normal = ec == websocket::error::closed || ec == net::error::operation_aborted;
        if (!normal && listeners.onError) listeners.onError(std::string(what) + ": " + ec.message());
        if (listeners.onClose) listeners.onClose();
        // Releases whatever the listeners captured, even if a pending handler keeps the session
        // alive longer.
        listeners = {};
    }
    bool _finished = false;
};

// Until its socket is connected a session holds a plain TCP stream; the WebSocket (and for
// wss:// the TLS layer in between) is built on it once connected, so a game that never reaches
// its server never sets up TLS.
template <class Stream>
class Session : public SessionBase {
public:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;
    using TlsContext = std::function<ssl::context*()>;

    Session(net::io_context& ioc, TlsContext tls, Url url)
        : _resolver(ioc), _tcp(ioc), _keepAlive(ioc), _tlsContext(std::move(tls)), _url(std::move(url)) {}

    void start() override {
        auto self = shared();
        _resolver.async_resolve(_url.host, _url.port, [self](beast::error_code ec, tcp::resolver::results_type r) {
            if (ec) return self->fail(ec, "resolve");
            self->onResolved(r);
        });
    }

    // Text given before the handshake is done waits in the outbox, and wsHandshake starts sending
    // it. Once a close is asked for, new text is dropped.
    void write(std::string text) override {
        if (_closing || _finished) return;
        _outbox.push_back(std::move(text));
        if (_open && !_writing) writeNext();
    }

    void close() override {
        if (_closing || _finished) return;
        _closing = true;
        if (!_open) {
            _resolver.cancel();
            beast::tcp_stream& layer = _ws ? beast::get_lowest_layer(*_ws) : _tcp;
            layer.cancel();
            layer.close();
            return;
        }
        if (!_writing && !_pinging) closeNow();
    }

private:
    std::shared_ptr<Session> shared() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void onResolved(const tcp::resolver::results_type& results) {
        auto self = shared();
        _tcp.expires_after(std::chrono::seconds(10));
        _tcp.async_connect(results, [self](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return self->fail(ec, "connect");
            if (self->_closing) return self->fail(net::error::operation_aborted, "connect");
            // Requests are small frames that must not wait for the previous one's
            // acknowledgement (Nagle's delay).
            beast::error_code ignored;
            self->_tcp.socket().set_option(tcp::no_delay(true), ignored);
            if constexpr (kTls) {
                ssl::context* ctx = self->_tlsContext();
                if (!ctx) return self->fail(net::error::no_protocol_option, "tls");
                self->_ws.emplace(std::move(self->_tcp), *ctx);
                self->tlsHandshake();
            } else {
                self->_ws.emplace(std::move(self->_tcp));
                self->wsHandshake();
            }
        });
    }

    void tlsHandshake() {
        if constexpr (kTls) {
            auto& tls = _ws->next_layer();
            // Send the host name (SNI) and check the certificate is for it.
            if (!SSL_set_tlsext_host_name(tls.native_handle(), _url.host.c_str())) {
                return fail(beast::error_code(static_cast<int>(::ERR_get_error()), net::error::get_ssl_category()),
                            "tls");
            }
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(_url.host));
            auto self = shared();
            tls.async_handshake(ssl::stream_base::client, [self](beast::error_code ec) {
                if (ec) return self->fail(ec, "tls handshake");
                self->wsHandshake();
            });
        }
    }

    void wsHandshake() {
        beast::get_lowest_layer(*_ws).expires_never();
        _ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        _ws->auto_fragment(false);
        std::string host = _url.host;
        if ((kTls && _url.port != "443") || (!kTls && _url.port != "80")) host += ":" + _url.port;
        auto self = shared();
        _ws->async_handshake(host, _url.target, [self](beast::error_code ec) {
            if (ec) return self->fail(ec, "websocket handshake");
            self->_open = true;
            if (self->_closing) return self->closeNow();
            if (self->listeners.onOpen) self->listeners.onOpen();
            self->readSome();
            self->keepAlive();
            if (!self->_outbox.empty() && !self->_writing) self->writeNext();
        });
    }

    void readSome() {
        auto self = shared();
        _ws->async_read_some(_buffer.prepare(64 * 1024), [self](beast::error_code ec, std::size_t n) {
            if (ec) return self->fail(ec, "read");
            self->_buffer.commit(n);
            if (self->_buffer.size() > WebSocketClient::kMaxIncomingMessage) {
                self->_oversize = true;
                self->_buffer.consume(self->_buffer.size());
            }
            if (self->_ws->is_message_done()) {
                if (self->_oversize) {
                    Debug::logWarning("Dropped a gateway message larger than 1 MiB");
                } else if (self->listeners.onMessage) {
                    self->listeners.onMessage(beast::buffers_to_string(self->_buffer.data()));
                }
                self->_oversize = false;
                self->_buffer.consume(self->_buffer.size());
            }
            if (!self->_finished) self->readSome();
        });
    }

    // A ping every interval: a server drops clients that send nothing of their own for long,
    // and a player may leave the game untouched for hours.
    void keepAlive() {
        _keepAlive.expires_after(WebSocketClient::keepAliveInterval());
        auto self = shared();
        _keepAlive.async_wait([self](beast::error_code ec) {
            if (ec || self->_finished || self->_closing) return;
            // One control frame at a time: a close asked for meanwhile waits for the ping.
            self->_pinging = true;
            self->_ws->async_ping({}, [self](beast::error_code pingEc) {
                self->_pinging = false;
                if (pingEc) return self->fail(pingEc, "ping");
                if (self->_closing) {
                    if (!self->_writing) self->closeNow();
                    return;
                }
                self->keepAlive();
            });
        });
    }

    void writeNext() {
        _writing = true;
        _ws->text(true);
        auto self = shared();
        _ws->async_write(net::buffer(_outbox.front()), [self](beast::error_code ec, std::size_t) {
            self->_writing = false;
            if (ec) return self->fail(ec, "write");
            self->_outbox.pop_front();
            if (!self->_outbox.empty()) self->writeNext();
            else if (self->_closing && !self->_pinging) self->closeNow();
        });
    }

    void closeNow() {
        _keepAlive.cancel();
        auto self = shared();
        _ws->async_close(websocket::close_code::normal, [self](beast::error_code ec) {
            if (ec) self->fail(ec, "close");
            // The read loop sees the close and ends the session.
        });
    }

    tcp::resolver _resolver;
    beast::tcp_stream _tcp;                       // until connected
    net::steady_timer _keepAlive;
    std::optional<websocket::stream<Stream>> _ws;  // from then on
    TlsContext _tlsContext;
    Url _url;
    beast::flat_buffer _buffer;
    std::deque<std::string> _outbox;
    bool _open = false, _writing = false, _closing = false, _oversize = false, _pinging = false;
};

class BeastClient : public WebSocketClient {
public:
    BeastClient(Url url, TlsOptions tls)
        : _url(std::move(url)), _tlsOptions(std::move(tls)), _work(net::make_work_guard(_ioc)) {
        _thread = std::thread([this] { _ioc.run(); });
    }

    // Waits about a second at most for the session to end, then stops the thread whatever is left.
    // It must not run on the I/O thread, which cannot join itself.
    ~BeastClient() override {
        // Give a closing session a moment to send what it holds and say goodbye.
        net::post(_ioc, [this] {
            if (_session) _session->close();
        });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < deadline) {
            // Shared with the handler: a handler that runs after this wait gave up must find
            // its own promise, not a later one in the same stack slot.
            auto done = std::make_shared<std::promise<bool>>();
            auto f = done->get_future();
            // The session's state belongs to the I/O thread, so the question is posted there and
            // the answer comes back through the promise.
            net::post(_ioc, [this, done] { done->set_value(!_session || _session->finished()); });
            if (f.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready && f.get()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _work.reset();
        // Makes run() return without waiting for operations still pending, so a silent server
        // cannot hold up the join.
        _ioc.stop();
        if (_thread.joinable()) _thread.join();
    }

    void connect(WebSocketListeners listeners) override {
        net::post(_ioc, [this, l = std::move(listeners)]() mutable {
            if (_session) _session->abandon();
            if (_url.secure())
                _session = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                    _ioc, [this] { return tlsContext(); }, _url);
            else
                _session = std::make_shared<Session<beast::tcp_stream>>(_ioc, nullptr, _url);
            _session->listeners = std::move(l);
            _session->start();
        });
    }

    void send(std::string text) override {
        net::post(_ioc, [this, t = std::move(text)]() mutable {
            // Without a session the text is dropped; before the first connect() nothing is kept.
            if (_session) _session->write(std::move(t));
        });
    }

    void close() override {
        net::post(_ioc, [this] {
            if (_session) _session->close();
        });
    }

private:
    // The TLS set-up (the system's certificate store read and parsed) is made on the I/O
    // thread when the first secure connection has its socket, and kept for later ones.
    ssl::context* tlsContext() {
        if (_tls) return &*_tls;
        try {
            _tls.emplace(ssl::context::tls_client);
        } catch (const std::exception& e) {
            Debug::logError(std::string("Cannot set up TLS: ") + e.what());
            return nullptr;
        }
        _tls->set_default_verify_paths();
        if (!_tlsOptions.extraCaFile.empty()) {
            beast::error_code ec;
            _tls->load_verify_file(_tlsOptions.extraCaFile, ec);
            if (ec) Debug::logWarning("Cannot read the CA file " + _tlsOptions.extraCaFile + ": " + ec.message());
        }
        _tls->set_verify_mode(ssl::verify_peer);
        return &*_tls;
    }

    Url _url;
    TlsOptions _tlsOptions;
    net::io_context _ioc;
    std::optional<ssl::context> _tls;
    net::executor_work_guard<net::io_context::executor_type> _work;
    // Declared after the context and the TLS settings its stream is built on, so it is released
    // before them.
    std::shared_ptr<SessionBase> _session;
    std::thread _thread;
};

}  // namespace

std::chrono::milliseconds& WebSocketClient::keepAliveInterval() {
    // kept across resets: a setting of the process (tests shorten it)
    static std::chrono::milliseconds interval{kKeepAliveInterval};
    return interval;
}

// The I/O thread runs on return, but nothing is opened until connect().
std::unique_ptr<WebSocketClient> WebSocketClient::create(const Url& url, const TlsOptions& tls) {
    return std::make_unique<BeastClient>(url, tls);
}

}  // namespace vantrel
