// Feeds arbitrary frames to the gateway's message handler and runs the answers on the main
// thread, with a few requests waiting for answers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/HeadlessBackend.h"
#include "online/Gateway.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* hub = [] {
        Debug::setConsoleLevel(LogType::Error);
        Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
        GameObject* root = Engine::instance().scene().createObject("Game");
        root->setActive(false);  // no boot: only the next-frame queue is wanted
        return root->addComponent<Game>();
    }();
    if (Gateway::PendingCallbacks() < 4) {
        // An answer always reaches its callback as the whole object.
        for (int i = 0; i < 4; ++i) Gateway::Send("session", Value::object(), [](const Value& v) {
            if (!v.is_object() || !v.contains("_callback")) __builtin_trap();
        });
    }
    Gateway::OnSocketMessage(std::string(reinterpret_cast<const char*>(data), size));
    hub->update();
    return 0;
}
