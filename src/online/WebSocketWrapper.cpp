#include "online/WebSocketWrapper.h"

#include <stdexcept>

#include "engine/platform/Log.h"

namespace vantrel {

WebSocketWrapper::WebSocketWrapper(const std::string& url, TlsOptions tls) {
    auto parsed = Url::parse(url);
    std::string scheme = parsed ? parsed->scheme : url.substr(0, url.find(':'));
    if (!parsed || (scheme != "ws" && scheme != "wss")) throw std::invalid_argument("Unsupported protocol: " + scheme);
    mUrl = *parsed;
    _ws = WebSocketClient::create(mUrl, tls);
}

WebSocketWrapper::~WebSocketWrapper() = default;

void WebSocketWrapper::connect() {
    // The client drops the previous socket's listeners, so its close never reaches us.
    _ws->connect(WebSocketListeners{
        [this] { onOpen.raise(); },
        [this](const std::string& text) { onMessage.raise(text); },
        [this](const std::string& error) { onError.raise(error); },
        [this] { onClose.raise(); },
    });
}

// Invalid UTF-8 in a text (a log line, say) is replaced rather than thrown on.
void WebSocketWrapper::send(const Value& json) { Send(json.dump(-1, ' ', false, Value::error_handler_t::replace)); }

void WebSocketWrapper::Send(std::string buffer) { _ws->send(std::move(buffer)); }

void WebSocketWrapper::close() {
    Debug::log("Closing Socket");
    _ws->close();
}

}  // namespace vantrel
