#pragma once
// The platform's WebSocket client: one connection at a time to a ws:// or wss:// URL, with
// events raised on the client's own thread. The implementation (Boost.Beast) stays in
// WebSocketClient.cpp so that no other file pays for its headers.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "online/Url.h"

namespace vantrel {

struct WebSocketListeners {
    std::function<void()> onOpen;
    std::function<void(const std::string&)> onMessage;
    std::function<void(const std::string&)> onError;
    std::function<void()> onClose;
};

struct TlsOptions {
    // An extra certificate authority file trusted besides the system store (a development
    // server's own CA). Verification of the certificate and the host name is always on.
    std::string extraCaFile;
};

class WebSocketClient {
public:
    // Incoming messages larger than this are dropped (one log line), the connection stays.
    static constexpr size_t kMaxIncomingMessage = 1024 * 1024;

    virtual ~WebSocketClient() = default;
    // Opens a new connection; a previous one is closed and its events no longer reach anyone.
    virtual void connect(WebSocketListeners listeners) = 0;
    // Sends one text frame once the connection is open (queued until then).
    virtual void send(std::string text) = 0;
    // Closes after every frame sent before it has gone out.
    virtual void close() = 0;

    static std::unique_ptr<WebSocketClient> create(const Url& url, const TlsOptions& tls);

    // An open connection sends a ping this often, so that a server which closes silent clients
    // keeps a game the player leaves idle. Tests shorten it; it applies to sessions opened after.
    static constexpr std::chrono::milliseconds kKeepAliveInterval{60000};
    static std::chrono::milliseconds& keepAliveInterval();
};

}  // namespace vantrel
