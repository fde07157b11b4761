#pragma once
// The thin object between the gateway and the WebSocket client: it checks the URL's scheme,
// (re)creates the client's socket on connect(), and turns the client's events into four
// plain events. Its events are raised on the client's thread.

#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "engine/base/Value.h"
#include "online/WebSocketClient.h"

namespace vantrel {

class WebSocketWrapper {
public:
    // Throws std::invalid_argument("Unsupported protocol: <scheme>") for a scheme other than
    // ws or wss, and for a URL that does not parse.
    explicit WebSocketWrapper(const std::string& url, TlsOptions tls = {});
    ~WebSocketWrapper();

    void connect();
    void send(const Value& json);
    void Send(std::string buffer);
    void close();

    Event<> onOpen;
    Event<const std::string&> onMessage;
    Event<const std::string&> onError;
    Event<> onClose;

    const Url& url() const { return mUrl; }

private:
    Url mUrl;
    std::unique_ptr<WebSocketClient> _ws;
};

}  // namespace vantrel
