#include "WsServer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "FileHttp.h"
#include "Printable.h"
#include "RequestHandler.h"
#include "Store.h"
#include "admin/AdminSite.h"

namespace vantrel::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kFilePiece = 64 * 1024;
constexpr int kLoggedProblemsPerConnection = 10;
constexpr std::size_t kKeptReadBuffer = 64 * 1024;
const char* const kPath = "/prod/";

// A connection as the server's registry sees it.
class ConnectionBase {
public:
    virtual ~ConnectionBase() = default;
    virtual void shutdown() = 0;
};

}  // namespace

struct WsServer::Impl {
    // Builds one event loop per configured thread, and one loop when the option is zero or
    // negative. Sockets and threads come later, in start().
    Impl(ServerOptions o, RequestHandler& h, Store& s)
        : options(std::move(o)), handler(h), store(s), audio(ServedFolder::kAudioPrefix, options.audioDir),
          video(ServedFolder::kVideoPrefix, options.videoDir) {
        for (int i = 0; i < std::max(1, options.threads); ++i) {
            // The hint of 1 tells Asio that a single thread runs this context, which start() keeps
            // to.
            contexts.push_back(std::make_unique<asio::io_context>(1));
            busy.emplace_back(asio::make_work_guard(*contexts.back()));
        }
    }

    ServerOptions options;
    // Shared by the connections of all loops, so with several threads handle() is entered
    // concurrently.
    RequestHandler& handler;
    Store& store;
    ServedFolder audio;
    ServedFolder video;

    std::atomic<std::uint64_t> connections{0}, frames{0}, refused{0}, storePauses{0}, refusedSockets{0},
        evictedOpening{0};
    // Set by stop() before the acceptor is closed, so an accept that completes meanwhile does not
    // start another.
    std::atomic<bool> stopping{false};

    // Every live connection, with its client address and whether it is still opening (TLS, or
    // the HTTP upgrade request not yet whole). Still-opening ones are also in `opening`, oldest
    // first: when the server is full they make room for a new socket, so sockets that never
    // finish their handshake cannot lock out clients that do.
    struct Entry {
        // Weak, because the entry is removed by the connection's destructor; a strong pointer here
        // would keep that from ever running.
        std::weak_ptr<ConnectionBase> connection;
        std::string address;
        bool evicted = false;
    };
    // Guards the registry, opening, perAddress, evicting and nextId. The last shared pointer to a
    // connection must not be released while this is held: the destructor calls forget(), which
    // takes the same mutex.
    std::mutex registryMutex;
    std::condition_variable registryEmpty;
    std::unordered_map<std::uint64_t, Entry> registry;
    // Ids are handed out in rising order, so begin() is the oldest.
    std::set<std::uint64_t> opening;
    // Counts registry entries per client address, evicted ones included until they are gone.
    std::unordered_map<std::string, std::size_t> perAddress;
    std::size_t evicting = 0;  // evicted, not yet gone
    std::uint64_t nextId = 1;

    std::mutex stopMutex;
    std::condition_variable stopRequestedCv;
    bool stopRequested = false;
    bool stopped = false;
    bool started = false;

    // Empty means plain TCP; onAccept() picks the connection type by it.
    std::optional<ssl::context> tls;
    // One event loop per I/O thread, each connection on one of them (taken in turn): a
    // connection's handlers never run at once, and the threads share no scheduler lock and
    // wake one another only for answers from the store. The first one also accepts.
    // Declared after the registry: their destruction releases the connections still queued in
    // them, whose destructors leave the registry.
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;  // run() waits for sockets
    std::size_t nextContext = 0;  // acceptor only
    asio::io_context& ioc() { return *contexts.front(); }
    // This, the retry timer and the signal set are built by start(). They are declared after the
    // contexts so that they are destroyed before the loops they belong to.
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptRetry;
    std::optional<asio::signal_set> signals;
    std::vector<std::thread> threads;

    void doAccept();
    void onAccept(beast::error_code ec, tcp::socket socket);
    // Whether a socket from `address` may come in; may pick a still-opening connection to close.
    bool admit(const std::string& address, std::shared_ptr<ConnectionBase>& evict);
    template <bool Tls>
    void launch(tcp::socket socket, std::string address);
    void opened(std::uint64_t id);
    void forget(std::uint64_t id);
    void requestStop();
};

namespace {

template <bool Tls>
class Connection : public ConnectionBase, public std::enable_shared_from_this<Connection<Tls>> {
    using Next = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

    // A record the store had no room for, with what to answer once it is stored or lost.
    struct Pending {
        Record record;
        std::optional<Answer> whenStored;
        std::optional<Answer> whenLost;
    };

    // The answers of records handed to the store, in the order handed over (the connection's
    // own event loop only).
    struct AwaitingCommit {
        std::optional<Answer> whenStored;
        std::optional<Answer> whenLost;
    };

    // Outcomes of committed batches, collected on the writer thread; one post to the connection
    // carries all that have come in since the last one, so a batch of thousands of answers
    // costs a handful of posts, not one each.
    struct CommitMailbox {
        // Taken by the writer thread and by the connection's loop; it guards both fields below.
        std::mutex mutex;
        std::vector<bool> outcomes;  // stored or lost, in commit order
        // True from the first outcome after a collection until deliverCommitted() collects again.
        bool posted = false;
    };

public:
    // The trailing arguments build the stream: the socket alone for plain TCP, the socket and the
    // TLS context for TLS.
    template <class... StreamArgs>
    Connection(WsServer::Impl& server, std::uint64_t id, std::string peer, StreamArgs&&... args)
        : _server(server), _id(id), _peer(std::move(peer)), _ws(std::forward<StreamArgs>(args)...) {}

    // Runs when the last handler or other holder lets go of the connection. Leaving the registry
    // here is what stop() waits for.
    ~Connection() override {
        if (_problems > kLoggedProblemsPerConnection)
            spdlog::warn("{}: {} frames refused in all", tag(), _problems);
        spdlog::debug("{}: gone", tag());
        _server.forget(_id);
    }

    // Called on the accepting loop; dispatch moves the start to the connection's own loop, or runs
    // it at once when they are the same.
    void run() { asio::dispatch(_ws.get_executor(), [self = this->shared_from_this()] { self->begin(); }); }

    // May be called from another thread: it touches nothing itself and posts the work to the
    // connection's loop.
    void shutdown() override {
        asio::post(_ws.get_executor(), [self = this->shared_from_this()] { self->goAway(); });
    }

private:
    std::string tag() const { return fmt::format("connection {} ({})", _id, _peer); }

    // --- opening: TLS, the HTTP upgrade request, the WebSocket handshake ---

    void begin() {
        // This deadline covers the TLS handshake and the HTTP request together, since
        // readUpgrade() does not renew it. With 10 seconds allowed, a TLS handshake of 7 leaves 3
        // for the request.
        beast::get_lowest_layer(_ws).expires_after(_server.options.handshakeTimeout);
        if constexpr (Tls) {
            _ws.next_layer().async_handshake(
                ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                    // No explicit close is needed: once this handler returns, nothing holds the
                    // connection and its destructor closes the socket.
                    if (ec) return self->dropBeforeOpen("TLS handshake failed", ec);
                    self->readUpgrade();
                });
        } else {
            readUpgrade();
        }
    }

    void readUpgrade() {
        _parser.emplace();
        _parser->body_limit(4096);
        http::async_read(_ws.next_layer(), _httpBuffer, *_parser,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->dropBeforeOpen("no HTTP request", ec);
                             self->onUpgrade();
                         });
    }

    void onUpgrade() {
        if (_closing) return;
        auto& req = _parser->get();
        std::string_view target(req.target().data(), req.target().size());
        std::string_view path = target.substr(0, target.find('?'));
        if (admin::AdminSite::isAdminPath(path) && !websocket::is_upgrade(req)) return answerAdmin();
        if (!websocket::is_upgrade(req)) {
            if (_server.audio.handles(target)) return answerFile(_server.audio);
            if (_server.video.handles(target)) return answerFile(_server.video);
            spdlog::warn("{}: plain HTTP request for {}, refused", tag(), printable(target));
            return refuseHttp(http::status::upgrade_required, "WebSocket only\n");
        }
        if (path != kPath) {
            spdlog::warn("{}: upgrade for unknown path {}, refused", tag(), printable(target));
            return refuseHttp(http::status::not_found, "unknown path\n");
        }
        beast::get_lowest_layer(_ws).expires_never();
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeouts.handshake_timeout = _server.options.handshakeTimeout;
        // A client the server hears nothing from for a ping interval is pinged; one still
        // silent an interval later (no answer to the ping) is closed.
        timeouts.idle_timeout = 2 * _server.options.pingInterval;
        timeouts.keep_alive_pings = true;
        _ws.set_option(timeouts);
        // The answers to the server's pings show a client is there, not that it is in use; what
        // it sends of its own (frames, its own pings) does.
        _ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping) heard();
        });
        _ws.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "vantrel-server"); }));
        _ws.read_message_max(_server.options.maxFrameBytes);
        // A whole, valid upgrade request came in: from here on this is a client, never closed
        // to make room (marked before the answer goes out, so a client that has it counts).
        _server.opened(_id);
        _ws.async_accept(req, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return self->dropBeforeOpen("WebSocket handshake failed", ec);
            self->onOpen();
        });
    }

    void refuseHttp(http::status status, const char* body) {
        // Held by a shared pointer that the handler captures, because the asynchronous write reads
        // from the response until it completes.
        auto res = std::make_shared<http::response<http::string_body>>(status, _parser->get().version());
        res->set(http::field::server, "vantrel-server");
        res->set(http::field::content_type, "text/plain");
        res->keep_alive(false);
        res->body() = body;
        res->prepare_payload();
        http::async_write(_ws.next_layer(), *res,
                          [self = this->shared_from_this(), res](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              // After this handler no operation is pending, so the last reference
                              // goes and the connection is destroyed.
                              beast::get_lowest_layer(self->_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
                          });
    }

    // A plain GET of a served file; the connection closes after the answer. A file goes out a
    // piece at a time from the opened file, so a connection holds one piece, never the file;
    // a client that takes nothing for the write time-out is closed.
    void answerFile(const ServedFolder& folder) {
        auto& req = _parser->get();
        auto view = [](auto s) { return std::string_view(s.data(), s.size()); };
        HttpRequestView request{view(req.method_string()), view(req.target()), view(req[http::field::if_none_match])};
        HttpAnswer a = folder.answer(request);
        spdlog::info("{}: {} {} -> {} ({} bytes{}{})", tag(), printable(request.method, 16), printable(request.target),
                     a.status, a.sendBody ? a.contentLength : 0, a.note.empty() ? "" : ", ", a.note);
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(a.status), req.version());
        res->set(http::field::server, "vantrel-server");
        res->set(http::field::content_type, a.contentType);
        if (!a.etag.empty()) res->set(http::field::etag, a.etag);
        if (!a.allow.empty()) res->set(http::field::allow, a.allow);
        res->keep_alive(false);
        if (a.sendBody && !a.file) res->body() = std::move(a.body);
        if (a.status != 304) res->content_length(a.contentLength);
        beast::get_lowest_layer(_ws).expires_after(_server.options.fileWriteTimeout);
        std::shared_ptr<FileSend> send;
        if (a.sendBody && a.file) send = std::make_shared<FileSend>(std::move(a.file), a.contentLength);
        auto serializer = std::make_shared<http::response_serializer<http::string_body>>(*res);
        auto done = [self = this->shared_from_this(), res, serializer, send](beast::error_code ec, std::size_t) {
            if (ec) return self->endFile(ec, "answer head");
            if (send) return self->sendFilePiece(send);
            self->endFile({}, "");
        };
        // With a file, only the head is written here (its body is the file, sent after it).
        if (send) http::async_write_header(_ws.next_layer(), *serializer, std::move(done));
        else http::async_write(_ws.next_layer(), *serializer, std::move(done));
    }

    // The file of an answer and the piece of it on its way.
    struct FileSend {
        FileSend(std::shared_ptr<OpenedFile> f, std::uint64_t length) : file(std::move(f)), left(length) {}
        std::shared_ptr<OpenedFile> file;
        std::uint64_t left;  // bytes of the file not yet read
        std::array<char, kFilePiece> piece{};
        std::size_t have = 0, sent = 0;
    };

    void sendFilePiece(const std::shared_ptr<FileSend>& s) {
        if (s->sent == s->have) {
            if (s->left == 0) return endFile({}, "");
            long n = s->file->read(s->piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(s->left, kFilePiece)));
            // The file shrank or failed under us: the client sees a body shorter than announced.
            if (n <= 0) return endFile(asio::error::make_error_code(asio::error::eof), "file read");
            s->have = static_cast<std::size_t>(n);
            s->sent = 0;
            s->left -= s->have;
        }
        // The time-out runs again for every write that moves bytes: it ends writers that make no
        // progress, not slow ones.
        beast::get_lowest_layer(_ws).expires_after(_server.options.fileWriteTimeout);
        _ws.next_layer().async_write_some(asio::buffer(s->piece.data() + s->sent, s->have - s->sent),
                                          [self = this->shared_from_this(), s](beast::error_code ec, std::size_t n) {
                                              if (ec) return self->endFile(ec, "file");
                                              s->sent += n;
                                              self->sendFilePiece(s);
                                          });
    }

    void endFile(beast::error_code ec, const char* what) {
        if (ec == beast::error::timeout)
            spdlog::info("{}: {} not taken for {} ms, closed", tag(), what, _server.options.fileWriteTimeout.count());
        else if (ec && ec != asio::error::operation_aborted)
            spdlog::info("{}: {} not sent ({})", tag(), what, ec.message());
        beast::error_code ignored;
        beast::get_lowest_layer(_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    // The dashboard's page and queries; the site logs them itself (never the query string).
    void answerAdmin() {
        auto& req = _parser->get();
        if (!_server.options.admin) return refuseHttp(http::status::not_found, "not found\n");
        admin::AdminRequest request{std::string(req.method_string()), std::string(req.target()),
                                    std::string(req[http::field::authorization])};
        // The query and the answer's sending together: a day of events may take seconds to count.
        beast::get_lowest_layer(_ws).expires_after(std::chrono::seconds(120));
        unsigned version = req.version();
        _server.options.admin->answer(std::move(request), [self = this->shared_from_this(), version](admin::AdminAnswer a) {
            asio::post(self->_ws.get_executor(), [self, version, a = std::move(a)]() mutable {
                auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(a.status), version);
                res->set(http::field::server, "vantrel-server");
                res->set(http::field::content_type, a.contentType);
                for (auto& [name, value] : a.headers) res->set(name, value);
                res->keep_alive(false);
                res->content_length(a.body.size());
                if (a.sendBody) res->body() = std::move(a.body);
                http::async_write(self->_ws.next_layer(), *res, [self, res](beast::error_code, std::size_t) {
                    beast::error_code ignored;
                    beast::get_lowest_layer(self->_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
                });
            });
        });
    }

    void dropBeforeOpen(const char* what, beast::error_code ec) {
        // An aborted operation is the result of goAway() closing the socket, not a failure of the
        // client.
        if (ec == asio::error::operation_aborted) return;
        // Sockets that never finish opening come by the thousand from a hostile host.
        if (ec == beast::error::timeout) spdlog::debug("{}: {}: handshake not finished in time", tag(), what);
        else spdlog::info("{}: {}: {}", tag(), what, ec.message());
    }

    void onOpen() {
        _open = true;
        _httpBuffer = {};
        _parser.reset();
        ++_server.connections;
        spdlog::debug("{}: open", tag());
        if (_closing) return requestClose(websocket::close_code::going_away);
        heard();
        watchSilence(_server.options.silentClientTimeout);
        readNext();
    }

    // --- silent clients ---

    void heard() { _lastHeard = std::chrono::steady_clock::now(); }

    // Closes the client once it has sent nothing of its own for the silence bound. A
    // connection that is not reading (waiting for the store or for the client to take its
    // answers) is busy, not silent.
    void watchSilence(std::chrono::steady_clock::duration wait) {
        _silence.expires_after(wait);
        _silence.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->_closing || self->_readFailed || self->_closeSent) return;
            const auto bound = self->_server.options.silentClientTimeout;
            if (!self->_reading) self->heard();
            const auto quiet = std::chrono::steady_clock::now() - self->_lastHeard;
            if (quiet < bound) return self->watchSilence(bound - quiet);
            spdlog::info("{}: sent nothing for {} ms, closed", self->tag(), bound.count());
            self->_closing = true;
            self->requestClose(websocket::close_code::policy_error);
        });
    }

    // --- reading frames ---

    void readNext() {
        // Called from several places, so it decides for itself whether to read: a stream may have
        // one read pending, and a held record or a shutdown stops reading. When it returns here
        // without a read, whoever clears the condition has to call it again.
        if (_closing || _reading || _readFailed || _pending) return;
        if (_out.size() >= _server.options.writeQueueLimit) {
            if (!_pausedForWrites) spdlog::debug("{}: {} answers waiting, reading paused", tag(), _out.size());
            _pausedForWrites = true;  // resumed by onWrite once the client takes its answers
            return;
        }
        _reading = true;
        _ws.async_read(_buffer, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(beast::error_code ec) {
        _reading = false;
        if (ec) return onReadError(ec);
        heard();
        if (!_ws.got_text()) {
            _buffer.consume(_buffer.size());
            spdlog::warn("{}: binary frame, closing (unsupported data)", tag());
            _closing = true;
            return requestClose(websocket::close_code::unknown_data);
        }
        auto data = _buffer.data();
        Outcome outcome = _server.handler.handle(std::string_view(static_cast<const char*>(data.data()), data.size()));
        _buffer.consume(_buffer.size());
        if (_buffer.capacity() > kKeptReadBuffer) _buffer.shrink_to_fit();
        ++_server.frames;
        if (!outcome.problem.empty()) noteProblem(outcome.problem);
        if (outcome.answer) send(std::move(*outcome.answer));
        if (outcome.record) {
            Pending p{std::move(*outcome.record), std::move(outcome.answerWhenStored), std::move(outcome.answerWhenLost)};
            if (!submit(p)) return;  // waits for room in the store before reading on
        }
        readNext();
    }

    void onReadError(beast::error_code ec) {
        _readFailed = true;
        _silence.cancel();
        if (ec == websocket::error::closed) {
            spdlog::debug("{}: closed by the client", tag());
        } else if (ec == websocket::error::message_too_big) {
            spdlog::warn("{}: frame over {} bytes, closed (message too big)", tag(), _server.options.maxFrameBytes);
        } else if (ec == beast::error::timeout) {
            spdlog::info("{}: no answer to a ping, closed", tag());
        } else if (ec == asio::error::operation_aborted) {
            spdlog::debug("{}: read cancelled", tag());
        } else if (ec == websocket::condition::protocol_violation) {
            spdlog::warn("{}: protocol error ({}), closed", tag(), ec.message());
        } else {
            // End of stream or reset, possibly in the middle of a frame: nothing of it is kept.
            spdlog::info("{}: connection lost ({})", tag(), ec.message());
        }
    }

    void noteProblem(const std::string& problem) {
        ++_server.refused;
        ++_problems;
        // With 25 refused frames, the first 10 are logged, the tenth is followed by the notice
        // below, and the destructor reports the total of 25.
        if (_problems <= kLoggedProblemsPerConnection)
            spdlog::warn("{}: refused frame: {}", tag(), problem);
        if (_problems == kLoggedProblemsPerConnection)
            spdlog::warn("{}: further refused frames on this connection are only counted", tag());
    }

    // --- storing ---

    static bool wantsAnswer(const Pending& p) { return p.whenStored || p.whenLost; }

    // Runs on the writer thread once the record's batch is committed (or given up).
    Store::Completion completionFor(const Pending& p) {
        // An empty completion tells the store that nobody waits, so the record alone does not cut
        // the batch delay short.
        if (!wantsAnswer(p)) return {};
        // Weak, so records waiting in the store do not keep a lost connection alive. The mailbox
        // is shared instead, and stays valid when the completion outlives the connection.
        std::weak_ptr<Connection> weak = this->shared_from_this();
        return [weak, mailbox = _mailbox](bool ok) {
            bool post;
            {
                std::lock_guard lock(mailbox->mutex);
                mailbox->outcomes.push_back(ok);
                // Only the first outcome since the last collection posts. If three come in before
                // the loop gets to run, one post delivers all three.
                post = !mailbox->posted;
                mailbox->posted = true;
            }
            if (!post) return;
            if (auto self = weak.lock())
                asio::post(self->_ws.get_executor(), [self] { self->deliverCommitted(); });
        };
    }

    // The record is with the store: its answers wait for the commit.
    void awaitCommit(Pending& p) {
        // The completion may already have run on the writer thread, but its delivery is posted to
        // this loop and so runs after the current handler, when this entry is in place.
        if (wantsAnswer(p)) _awaitingCommit.push_back({std::move(p.whenStored), std::move(p.whenLost)});
    }

    void deliverCommitted() {
        std::vector<bool> outcomes;
        {
            std::lock_guard lock(_mailbox->mutex);
            // Taking the outcomes and clearing the flag under one lock means that a later outcome
            // posts anew and none is left lying in the mailbox.
            outcomes.swap(_mailbox->outcomes);
            _mailbox->posted = false;
        }
        for (bool ok : outcomes) {
            if (_awaitingCommit.empty()) break;
            // Outcomes carry no id and are matched by position, which holds because the store
            // completes records in the order they were queued. Outcomes {true, false} give the
            // first entry its whenStored and the second its whenLost. An entry without the chosen
            // answer is still removed, or the later ones would shift.
            AwaitingCommit a = std::move(_awaitingCommit.front());
            _awaitingCommit.pop_front();
            if (auto& answer = ok ? a.whenStored : a.whenLost) send(std::move(*answer));
        }
    }

    // True when the record is off the connection's hands (stored later, or given up).
    bool submit(Pending& p) {
        // The wake runs on the writer thread and must neither touch the connection there nor keep
        // it alive, so it posts through a weak pointer.
        std::weak_ptr<Connection> weak = this->shared_from_this();
        auto wake = [weak] {
            if (auto self = weak.lock())
                asio::post(self->_ws.get_executor(), [self] { self->retryPending(); });
        };
        auto whenLost = p.whenLost;
        // std::move is only a cast here: on Full the store leaves the record in p, so p can be
        // held whole and tried again.
        switch (_server.store.submit(std::move(p.record), completionFor(p), wake)) {
        case Store::Submit::Accepted:
            awaitCommit(p);
            return true;
        case Store::Submit::Full:
            // Logs pauses 1, 1001, 2001 and so on, counted over the whole server.
            if (_server.storePauses++ % 1000 == 0) spdlog::debug("{}: storage queue full, reading paused", tag());
            _pending = std::move(p);
            // This makes the connection own itself. retryPending() or goAway() has to undo it, or
            // the destructor would not run.
            _keepAlive = this->shared_from_this();  // nothing else holds a connection that waits
            return false;
        case Store::Submit::Closed:
            spdlog::warn("{}: storage is closed, request not kept", tag());
            if (whenLost) send(std::move(*whenLost));
            return true;
        }
        return true;
    }

    void retryPending() {
        // Breaks the self-reference while keeping the connection alive to the end of this call. If
        // the store is full again, submit() sets it anew.
        auto hold = std::move(_keepAlive);
        // goAway() may have handed the record over before this wake arrived.
        if (!_pending) return;
        Pending p = std::move(*_pending);
        // Cleared before the new attempt, because submit() may fill it again and readNext() does
        // nothing while it is set.
        _pending.reset();
        if (submit(p)) readNext();
    }

    // --- writing answers ---

    void send(Answer answer) {
        // Answers are dropped before the handshake is done, after a failed write, and once a close
        // is sent or waiting.
        if (!_open || _writeFailed || _closeSent || _closeCode) return;
        _out.push_back(std::move(answer));
        // One write at a time: while one runs, onWrite() takes the next answer from the queue.
        if (!_writing) writeNext();
    }

    void writeNext() {
        _writing = true;
        // The answer stays at the front of the queue until onWrite() removes it, because the
        // buffers below point into it. Appending to a deque leaves references to its elements
        // valid.
        const Answer& a = _out.front();
        // Head, shared document and tail go out as one message without being joined in memory; a
        // missing document becomes an empty piece.
        std::array<asio::const_buffer, 3> pieces{
            asio::buffer(a.head), a.document ? asio::buffer(*a.document) : asio::const_buffer(), asio::buffer(a.tail)};
        _ws.text(true);
        _ws.async_write(pieces, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->onWrite(ec);
        });
    }

    void onWrite(beast::error_code ec) {
        _writing = false;
        if (ec) {
            _writeFailed = true;
            // The rest cannot be delivered either. Reading is not resumed here, even if it was
            // paused.
            _out.clear();
            if (ec != asio::error::operation_aborted) spdlog::info("{}: write failed ({})", tag(), ec.message());
            return;
        }
        _out.pop_front();
        // A close requested during the write goes before the answers still queued, which
        // requestClose() drops.
        if (_closeCode) return requestClose(*_closeCode);
        if (!_out.empty()) writeNext();
        // With a limit of 100, reading pauses at 100 waiting answers and resumes here as soon as
        // 99 are left.
        if (_pausedForWrites && _out.size() < _server.options.writeQueueLimit) {
            _pausedForWrites = false;
            readNext();
        }
    }

    // --- closing ---

    void goAway() {
        _closing = true;
        _silence.cancel();
        if (_pending) {
            // The store is still open while the server stops: the held record goes in over the bound.
            Pending p = std::move(*_pending);
            _pending.reset();
            if (_server.store.submitNow(std::move(p.record), completionFor(p))) awaitCommit(p);
            else spdlog::warn("{}: storage is closed, request not kept", tag());
        }
        _keepAlive.reset();
        if (!_open) {
            beast::error_code ignored;
            beast::get_lowest_layer(_ws).socket().close(ignored);
            return;
        }
        if (_readFailed || _writeFailed) {
            beast::get_lowest_layer(_ws).close();
            return;
        }
        requestClose(websocket::close_code::going_away);
    }

    // Sends a close frame once the answer being written is out; answers not yet started are dropped.
    void requestClose(websocket::close_code code) {
        if (_closeSent) return;
        if (_writing) {
            // onWrite() picks this up. A further request during the same write replaces the code.
            _closeCode = code;
            return;
        }
        _closeSent = true;
        // No write is in progress at this point, so no buffer points into the queue.
        _out.clear();
        _ws.async_close(code, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec && ec != asio::error::operation_aborted)
                spdlog::debug("{}: close handshake: {}", self->tag(), ec.message());
        });
    }

    WsServer::Impl& _server;
    std::uint64_t _id;
    std::string _peer;
    websocket::stream<Next> _ws;
    beast::flat_buffer _httpBuffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    beast::flat_buffer _buffer;
    std::deque<Answer> _out;
    std::optional<Pending> _pending;
    std::deque<AwaitingCommit> _awaitingCommit;
    std::shared_ptr<CommitMailbox> _mailbox = std::make_shared<CommitMailbox>();
    std::shared_ptr<Connection> _keepAlive;
    std::optional<websocket::close_code> _closeCode;
    asio::steady_timer _silence{_ws.get_executor()};
    std::chrono::steady_clock::time_point _lastHeard;
    int _problems = 0;
    bool _open = false, _reading = false, _writing = false, _pausedForWrites = false;
    bool _readFailed = false, _writeFailed = false, _closing = false, _closeSent = false;
};

std::string addressOf(const tcp::socket& socket) {
    beast::error_code ec;
    auto ep = socket.remote_endpoint(ec);
    // The lookup fails when the peer has already gone. Such sockets share the key "unknown" and
    // therefore one per-address limit.
    return ec ? std::string("unknown") : ep.address().to_string();
}

std::string peerOf(const tcp::socket& socket) {
    beast::error_code ec;
    auto ep = socket.remote_endpoint(ec);
    if (ec) return "unknown peer";
    return fmt::format("{}:{}", ep.address().to_string(), ep.port());
}

}  // namespace

void WsServer::Impl::doAccept() {
    // The new socket belongs to this loop, while onAccept() runs on the acceptor's. With three
    // loops, accepts go to 0, 1, 2, 0 and so on.
    asio::io_context& home = *contexts[nextContext++ % contexts.size()];
    acceptor->async_accept(home,
                           [this](beast::error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void WsServer::Impl::onAccept(beast::error_code ec, tcp::socket socket) {
    // Returning without doAccept() ends the accept loop.
    if (ec == asio::error::operation_aborted || !acceptor->is_open() || stopping) return;
    if (ec) {
        // Out of descriptors and the like: wait a moment rather than spin.
        spdlog::warn("accept failed: {}", ec.message());
        acceptRetry->expires_after(std::chrono::milliseconds(100));
        acceptRetry->async_wait([this](beast::error_code e) {
            if (!e) doAccept();
        });
        return;
    }
    std::string address = addressOf(socket);
    std::shared_ptr<ConnectionBase> evict;
    if (!admit(address, evict)) {
        beast::error_code ignored;
        socket.close(ignored);
    } else {
        // The new connection does not wait for the evicted one to go, so the registry can exceed
        // the limit for a moment; admit() allows for that.
        if (evict) evict->shutdown();
        if (tls) launch<true>(std::move(socket), std::move(address));
        else launch<false>(std::move(socket), std::move(address));
    }
    // The next accept starts only now, so nothing can add a connection between admit() and
    // launch(), although each takes the lock separately.
    doAccept();
}

bool WsServer::Impl::admit(const std::string& address, std::shared_ptr<ConnectionBase>& evict) {
    const char* refusal = nullptr;
    std::size_t live = 0;
    {
        std::lock_guard lock(registryMutex);
        // Evicted connections no longer count. With a limit of 100 and 100 live, one is evicted
        // and the newcomer makes 101 entries, of which 101 - 1 = 100 are live.
        live = registry.size() - evicting;
        auto share = perAddress.find(address);
        // Checked first, so an address that has used up its share is refused and does not push out
        // somebody else's connection.
        if (share != perAddress.end() && share->second >= options.maxConnectionsPerAddress) {
            refusal = "its address holds its share of connections";
        } else if (live >= options.maxConnections) {
            if (opening.empty()) {
                refusal = "every connection is in use";
            } else {
                // The oldest still-opening connection goes; upgraded clients are never closed for room.
                std::uint64_t oldest = *opening.begin();
                // Removed at once so that the next newcomer picks a different one; the later erase
                // in forget() then finds nothing.
                opening.erase(opening.begin());
                Entry& entry = registry[oldest];
                entry.evicted = true;
                ++evicting;
                // Null when the destructor has begun and waits for this mutex. The entry is
                // counted as evicting all the same, and forget() takes it back.
                evict = entry.connection.lock();
            }
        }
    }
    // Logged outside the lock, for the first eviction and then for each thousandth.
    if (evict && evictedOpening++ % 1000 == 0)
        spdlog::warn("{} connections open: closing still-opening ones to make room ({} so far)", live,
                     evictedOpening.load());
    if (!refusal) return true;
    if (refusedSockets++ % 1000 == 0)
        spdlog::warn("refusing a socket from {}: {} ({} refused so far)", address, refusal, refusedSockets.load());
    return false;
}

template <bool Tls>
void WsServer::Impl::launch(tcp::socket socket, std::string address) {
    // Answers are small frames that must not wait for the next one (Nagle's delay).
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::string peer = peerOf(socket);
    std::shared_ptr<Connection<Tls>> c;
    {
        std::lock_guard lock(registryMutex);
        std::uint64_t id = nextId++;
        if constexpr (Tls) c = std::make_shared<Connection<true>>(*this, id, std::move(peer), std::move(socket), *tls);
        else c = std::make_shared<Connection<false>>(*this, id, std::move(peer), std::move(socket));
        // Counted before the next line moves the address away.
        ++perAddress[address];
        registry.emplace(id, Entry{c, std::move(address)});
        opening.insert(id);
    }
    // Run only after registration: if opened() came before the insert above, the id would stay in
    // the opening set and an upgraded client could be evicted.
    c->run();
}

// Does nothing when the connection was already chosen for eviction, since admit() has removed the
// id.
void WsServer::Impl::opened(std::uint64_t id) {
    std::lock_guard lock(registryMutex);
    opening.erase(id);
}

void WsServer::Impl::forget(std::uint64_t id) {
    std::lock_guard lock(registryMutex);
    auto it = registry.find(id);
    if (it == registry.end()) return;
    auto share = perAddress.find(it->second.address);
    // Dropping the count at zero keeps the map from growing with each address ever seen.
    if (share != perAddress.end() && --share->second == 0) perAddress.erase(share);
    if (it->second.evicted) --evicting;
    opening.erase(id);
    registry.erase(it);
    if (registry.empty()) registryEmpty.notify_all();
}

// Only wakes waitForStop(); the shutdown itself is done by stop(), on the thread that calls it.
void WsServer::Impl::requestStop() {
    std::lock_guard lock(stopMutex);
    stopRequested = true;
    stopRequestedCv.notify_all();
}

WsServer::WsServer(ServerOptions options, RequestHandler& handler, Store& store)
    : _impl(std::make_unique<Impl>(std::move(options), handler, store)) {}

// The I/O threads use the Impl, so they must be joined before it is destroyed.
WsServer::~WsServer() { stop(); }

// Returns the port actually bound, which matters when port 0 lets the system choose one. Failures
// in the setup come out as std::runtime_error.
std::uint16_t WsServer::start() {
    auto& m = *_impl;
    if (m.started) throw std::runtime_error("server already started");
    if (m.options.tlsCert.empty() != m.options.tlsKey.empty())
        throw std::runtime_error("TLS needs both a certificate and a key");
    try {
        if (!m.options.tlsCert.empty()) {
            m.tls.emplace(ssl::context::tls_server);
            // Leaves TLS 1.2 and newer.
            m.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                               ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
            m.tls->use_certificate_chain_file(m.options.tlsCert);
            m.tls->use_private_key_file(m.options.tlsKey, ssl::context::pem);
        }
        tcp::resolver resolver(m.ioc());
        // With the passive flag an empty host resolves to the wildcard address. Only the first
        // result is used.
        auto results = resolver.resolve(m.options.host, std::to_string(m.options.port),
                                        tcp::resolver::passive | tcp::resolver::numeric_service);
        tcp::endpoint endpoint = results.begin()->endpoint();
        m.acceptor.emplace(m.ioc());
        m.acceptor->open(endpoint.protocol());
        // Lets a restarted server bind while connections of the previous run still linger in the
        // system.
        m.acceptor->set_option(asio::socket_base::reuse_address(true));
        m.acceptor->bind(endpoint);
        m.acceptor->listen(asio::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& e) {
        throw std::runtime_error(fmt::format("cannot listen on {}:{}: {}", m.options.host, m.options.port, e.what()));
    }
    m.acceptRetry.emplace(m.acceptor->get_executor());
    if (m.options.handleSignals) {
        m.signals.emplace(m.ioc(), SIGINT, SIGTERM);
        m.signals->async_wait([&m](beast::error_code ec, int signal) {
            if (ec) return;
            spdlog::info("signal {} received, shutting down", signal);
            m.requestStop();
        });
    }
    m.started = true;
    // Queued before the threads exist, so nextContext is not touched from two threads.
    m.doAccept();
    for (auto& context : m.contexts) m.threads.emplace_back([&c = *context] { c.run(); });
    return m.acceptor->local_endpoint().port();
}

void WsServer::waitForStop() {
    auto& m = *_impl;
    std::unique_lock lock(m.stopMutex);
    // The flag keeps a request made before this call from being missed.
    m.stopRequestedCv.wait(lock, [&] { return m.stopRequested; });
}

// The first call does the work; a second one returns at once, perhaps before the first has
// finished. It must not run on an I/O thread, which would then join itself. The store has to stay
// open until it returns, because goAway() still hands over held records.
void WsServer::stop() {
    auto& m = *_impl;
    {
        std::lock_guard lock(m.stopMutex);
        if (m.stopped || !m.started) return;
        m.stopped = true;
        m.stopping = true;
        m.stopRequested = true;
        m.stopRequestedCv.notify_all();
    }
    // The acceptor and its timer are used on the first loop, so they are closed there and not from
    // this thread.
    asio::post(m.acceptor->get_executor(), [&m] {
        beast::error_code ignored;
        m.acceptor->close(ignored);
        m.acceptRetry->cancel();
    });
    if (m.signals) asio::post(m.ioc(), [&m] { m.signals->cancel(); });

    // Strong pointers are gathered under the lock but used and released outside it, because a
    // destructor takes the same mutex.
    std::vector<std::shared_ptr<ConnectionBase>> open;
    {
        std::lock_guard lock(m.registryMutex);
        for (auto& [id, entry] : m.registry)
            if (auto c = entry.connection.lock()) open.push_back(std::move(c));
    }
    for (auto& c : open) c->shutdown();
    // Without this, these pointers would keep the registry from emptying and the wait below would
    // use up the whole grace period.
    open.clear();
    {
        std::unique_lock lock(m.registryMutex);
        if (!m.registryEmpty.wait_for(lock, m.options.shutdownGrace, [&] { return m.registry.empty(); }))
            spdlog::warn("{} connections did not close in time; dropping them", m.registry.size());
    }
    // Handlers that have not run stay in the contexts and are released when the Impl is destroyed.
    for (auto& context : m.contexts) context->stop();
    for (auto& t : m.threads) t.join();
    m.threads.clear();
}

ServerStats WsServer::stats() const {
    auto& m = *_impl;
    ServerStats s{m.connections.load(), m.frames.load(),          m.refused.load(),
                  m.storePauses.load(), m.refusedSockets.load(), m.evictedOpening.load()};
    std::lock_guard lock(m.registryMutex);
    s.open = m.registry.size();
    return s;
}

}  // namespace vantrel::server
