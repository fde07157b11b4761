/*
 * Carries requests over one socket and brings answers back to the main thread. Send writes
 * straight to a connected socket and queues otherwise; OnSocketOpen empties the queue in order,
 * and OnSocketClosed reconnects until the tenth close. OnSocketMessage parses on the client's
 * thread but leaves the callback lookup to a posted main-thread step. No socket handler leaves
 * Failed or Destroyed; Reset alone returns to Uninitialized. Configure must come before
 * Initialize, which reads the endpoint and TLS options when it builds the socket.
 */
#include "online/Gateway.h"

#include "BuildSettings.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/base/JsonDepth.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "gamedata/Settings.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kGatewayResets = ResetRegistry::add("Gateway", [] {
    Gateway::Reset();
});
namespace {

struct GatewayState {
    // Shared with the socket thread, under `lock`.
    std::mutex lock;
    ConnectionStatus status = ConnectionStatus::Uninitialized;
    std::deque<Value> sendQueue;
    int failures = 0;
    size_t dropped = 0;
    std::unique_ptr<WebSocketWrapper> socket;

    // Main thread only.
    bool loaded = false;
    Gateway::Callback initCallback;
    int32_t callbackCounter = 0;
    std::map<int32_t, Gateway::ResponseCallback> callbackMap;
    std::optional<std::string> endpoint;  // the command line's; otherwise the setting
    TlsOptions tls;
    std::function<void()> beforeClose;
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
GatewayState& S() {
    static GatewayState s;
    return s;
}

}  // namespace

const char* connectionStatusName(ConnectionStatus s) {
    switch (s) {
        case ConnectionStatus::Uninitialized: return "Uninitialized";
        case ConnectionStatus::Connecting: return "Connecting";
        case ConnectionStatus::Connected: return "Connected";
        case ConnectionStatus::Destroyed: return "Destroyed";
        case ConnectionStatus::Failed: return "Failed";
    }
    return "Uninitialized";
}

ConnectionStatus Gateway::Status() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().status;
}

void Gateway::Configure(std::string endpoint, TlsOptions tls) {
    if (endpoint.empty()) S().endpoint.reset();
    else S().endpoint = std::move(endpoint);
    S().tls = std::move(tls);
}
// The reference points into the state or the setting, so copy it if it must outlive a Configure or
// Reset.
const std::string& Gateway::Endpoint() { return S().endpoint ? *S().endpoint : Settings::GatewayEndpoint; }
std::function<void()>& Gateway::OnBeforeClose() { return S().beforeClose; }

int Gateway::Failures() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().failures;
}
size_t Gateway::QueuedRequests() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().sendQueue.size();
}
std::vector<Value> Gateway::QueuedCopy() {
    std::lock_guard<std::mutex> g(S().lock);
    return {S().sendQueue.begin(), S().sendQueue.end()};
}
size_t Gateway::DroppedRequests() {
    std::lock_guard<std::mutex> g(S().lock);
    return S().dropped;
}
size_t Gateway::PendingCallbacks() { return S().callbackMap.size(); }

void Gateway::Initialize(Callback callback) {
    GatewayState& s = S();
    // A repeated call opens no second socket. Its callback runs at once, even if the first
    // caller's is still waiting.
    if (s.loaded) {
        if (callback) callback();
        return;
    }
    s.loaded = true;
    s.initCallback = std::move(callback);

    std::unique_ptr<WebSocketWrapper> socket;
    try {
        socket = std::make_unique<WebSocketWrapper>(Endpoint(), s.tls);
    } catch (const std::invalid_argument& e) {
        // The endpoint may come from game data: a bad one must not stop the game. Nothing is
        // tried; requests wait in the (bounded) dead queue, and boot goes on at once.
        Debug::logError(std::string("Gateway endpoint refused: ") + e.what());
        {
            std::lock_guard<std::mutex> g(s.lock);
            s.status = ConnectionStatus::Failed;
        }
        Game::Post([] { SendInitCallback(); });
        createGatewayObject();
        return;
    }
    // All handlers are attached before connect, so no early event is missed.
    socket->onClose.add([] { OnSocketClosed(); });
    socket->onMessage.add([](const std::string& body) { OnSocketMessage(body); });
    socket->onError.add([](const std::string& e) { OnSockError(e); });
    socket->onOpen.add([] { OnSocketOpen(); });
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.socket = std::move(socket);
        // Status and connect share one lock hold: an open event on the client's thread has to
        // wait, so its Connected cannot be overwritten by this Connecting.
        s.status = ConnectionStatus::Connecting;
        s.socket->connect();
    }

    // Boot waits at most about two seconds for the server. Whichever comes first, this timer or
    // the open event, runs the start callback.
    if (Game* hub = Game::Singleton()) hub->DelayedCallback([] { SendInitCallback(); }, 2.0f);
    createGatewayObject();
}

void Gateway::createGatewayObject() {
    GameObject* obj = Engine::instance().scene().createObject("API Gateway");
    obj->addComponentWith<MonoGateway>([](MonoGateway& m) { m.onDestroyAction = [] { Destroy(); }; });
}

void Gateway::SendInitCallback() {
    GatewayState& s = S();
    if (!s.initCallback) return;
    // The slot is emptied before the call, so the timer and the open event together run the
    // callback once. The explicit null is needed because a moved-from function has no specified
    // content.
    Callback cb = std::move(s.initCallback);
    s.initCallback = nullptr;
    cb();
}

// The caller must hold the lock. While connecting, the queue has no limit; once Failed or
// Destroyed, a request added to 1000 waiting ones pushes out the oldest and adds 1 to dropped.
void Gateway::enqueueLocked(Value&& request) {
    GatewayState& s = S();
    s.sendQueue.push_back(std::move(request));
    bool dead = s.status == ConnectionStatus::Failed || s.status == ConnectionStatus::Destroyed;
    while (dead && s.sendQueue.size() > kDeadQueueLimit) {
        s.sendQueue.pop_front();
        ++s.dropped;
    }
}

// Call on the main thread: the counter and the callback map are used outside the lock.
void Gateway::Send(const std::string& route, Value parameters, ResponseCallback callback) {
    GatewayState& s = S();
    if (!parameters.is_object()) parameters = Value::object();
    parameters["route"] = route;
    if (callback) {
        int32_t id = s.callbackCounter++;
        s.callbackMap[id] = std::move(callback);
        parameters["_callback"] = id;
    }
    std::lock_guard<std::mutex> g(s.lock);
    // Checked and sent under the same lock that OnSocketOpen holds while emptying the queue, so a
    // new request cannot overtake older ones.
    if (s.status == ConnectionStatus::Connected && s.socket) s.socket->send(parameters);
    else enqueueLocked(std::move(parameters));
}

void Gateway::OnSocketOpen() {
    GatewayState& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    // An open event that arrives after Destroy must not bring the gateway back to life.
    if (s.status == ConnectionStatus::Destroyed || s.status == ConnectionStatus::Failed) return;
    s.status = ConnectionStatus::Connected;
    Game::Post([] { SendInitCallback(); });
    while (!s.sendQueue.empty()) {
        if (s.socket) s.socket->send(s.sendQueue.front());
        s.sendQueue.pop_front();
    }
}

void Gateway::OnSocketMessage(const std::string& body) {
    auto parsed = json::parseOutside<Value>(body);
    if (!parsed) {
        // Not JSON, or nested deeper than any answer is: nothing of it is used.
        if (!json::depthWithin(body)) Debug::log("Ignored a gateway message: " + json::tooDeepMessage());
        return;
    }
    Value doc = std::move(*parsed);
    if (!doc.is_object()) return;
    auto it = doc.find("_callback");
    if (it == doc.end()) return;
    // A request id is a number or a text holding one; anything else names no request.
    if (!it->is_number() && !it->is_string()) return;
    int32_t id;
    try {
        // Going through text lets the number 7 and the text "7" both name request 7.
        id = toInt32(Value(toText(*it)));
    } catch (const ValueConversionError&) {
        return;  // not a request id
    }
    // The callback map belongs to the main thread, so the lookup is posted there, and the parsed
    // answer moves along with it.
    Game::Post([id, doc = std::move(doc)] {
        auto& map = S().callbackMap;
        auto found = map.find(id);
        if (found == map.end()) return;  // a second answer to the same request
        ResponseCallback cb = std::move(found->second);
        // Removed before it runs, so the callback may send new requests, which change the map.
        map.erase(found);
        if (cb) cb(doc);
    });
}

void Gateway::OnSockError(const std::string& message) { Debug::log("Socket Error " + message); }

void Gateway::OnSocketClosed() {
    GatewayState& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.status == ConnectionStatus::Destroyed || s.status == ConnectionStatus::Failed) return;
    // A successful open does not set this back, so closes add up over the whole process: the first
    // nine reconnect, the tenth ends in Failed.
    s.failures += 1;
    if (s.failures >= 10) {
        s.status = ConnectionStatus::Failed;
        // The queue may have grown freely while connecting. With 1500 waiting, the oldest 500 go
        // and dropped rises by 500.
        while (s.sendQueue.size() > kDeadQueueLimit) {
            s.sendQueue.pop_front();
            ++s.dropped;
        }
        return;
    }
    s.status = ConnectionStatus::Connecting;
    if (s.socket) s.socket->connect();
}

void Gateway::Destroy() {
    GatewayState& s = S();
    // Runs before the lock is taken, because the hook may call Send, which takes the same
    // non-recursive lock. The status is also still unchanged, so a connected socket can carry that
    // last request.
    if (s.beforeClose) s.beforeClose();
    std::lock_guard<std::mutex> g(s.lock);
    s.status = ConnectionStatus::Destroyed;
    while (s.sendQueue.size() > kDeadQueueLimit) {
        s.sendQueue.pop_front();
        ++s.dropped;
    }
    // The status is already Destroyed, so the close event that follows neither counts as a failure
    // nor reconnects.
    if (s.socket) s.socket->close();
}

void Gateway::Reset() {
    GatewayState& s = S();
    std::unique_ptr<WebSocketWrapper> old;
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.status = ConnectionStatus::Destroyed;  // the closing socket's events do nothing
        // Taken out under the lock but destroyed outside it: a handler on the client's thread may
        // be waiting for this lock, and joining that thread while holding it would deadlock.
        old = std::move(s.socket);
    }
    old.reset();  // joins the client's thread
    // From here the old client's thread has ended, so none of its events can touch the fresh
    // state.
    std::lock_guard<std::mutex> g(s.lock);
    s.status = ConnectionStatus::Uninitialized;
    s.sendQueue.clear();
    s.failures = 0;
    s.dropped = 0;
    s.loaded = false;
    s.initCallback = nullptr;
    s.callbackCounter = 0;
    s.callbackMap.clear();
    s.beforeClose = nullptr;
    s.endpoint.reset();
}

}  // namespace vantrel
