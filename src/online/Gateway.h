#pragma once
// The game's one connection to its server: a class-wide request/response client over a single
// WebSocket. A request is the caller's parameters plus "route" and, when an answer is wanted,
// "_callback" (0, 1, 2, ... in order); the server echoes "_callback" and the answer reaches
// the caller's callback on the main thread. The connection is re-opened at once when it
// closes, until the tenth close of the process, after which the gateway stays Failed.
//
// Threads: the socket events run on the client's thread. Status, send queue, failure count
// and socket are shared with it under one lock; answers and the start callback reach the
// main thread only through the hub's next-frame queue. The callback map is main-thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/Component.h"
#include "online/WebSocketWrapper.h"

namespace vantrel {

enum class ConnectionStatus { Uninitialized, Connecting, Connected, Destroyed, Failed };

const char* connectionStatusName(ConnectionStatus s);

// Runs its action when its scene object ("API Gateway") is destroyed.
class MonoGateway : public Component {
public:
    std::function<void()> onDestroyAction;
    void onDestroy() override {
        if (onDestroyAction) onDestroyAction();
    }
};

class Gateway {
public:
    using Callback = std::function<void()>;
    using ResponseCallback = std::function<void(const Value&)>;

    // Requests kept while the gateway can no longer send (Failed or Destroyed); older ones go.
    static constexpr size_t kDeadQueueLimit = 1000;

    static ConnectionStatus Status();
    static void Initialize(Callback callback);
    static void Send(const std::string& route, Value parameters = Value(), ResponseCallback callback = nullptr);

    // The endpoint and TLS options used by the next Initialize. Without one ("") the endpoint is
    // the setting GatewayEndpoint (game data may change it). An endpoint whose scheme is not
    // "ws" or "wss" is refused by Initialize with one error: the gateway is Failed at once.
    static void Configure(std::string endpoint, TlsOptions tls = {});
    static const std::string& Endpoint();
    // Called by the destroy handler before the socket closes (analytics logs "SessionEnd").
    static std::function<void()>& OnBeforeClose();

    // Observed state, for tests and the debug console.
    static int Failures();
    static size_t QueuedRequests();
    // Copies of the requests waiting in the queue, oldest first (tests, the debug console).
    static std::vector<Value> QueuedCopy();
    static size_t DroppedRequests();
    static size_t PendingCallbacks();
    // Closes any connection and returns to the start state (test fixtures).
    static void Reset();

    // The socket handlers (run on the client's thread) and the main-thread handlers; public
    // so the fuzzer and tests can drive the message path without a socket.
    static void OnSocketOpen();
    static void OnSocketMessage(const std::string& body);
    static void OnSockError(const std::string& message);
    static void OnSocketClosed();

private:
    static void SendInitCallback();
    static void Destroy();
    static void createGatewayObject();
    static void enqueueLocked(Value&& request);
};

}  // namespace vantrel
