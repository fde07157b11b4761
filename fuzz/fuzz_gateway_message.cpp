// The gateway under arbitrary frames, past the envelope: the game-data check of boot is waiting
// for its answer, and the input is either a raw frame or, much more often, an answer to that
// request built around the input (its "data" document or its "match"), so the fuzzer spends its
// time in the answer handling and the check the game runs on served game data rather than in
// the JSON reader. The first byte picks the form.

#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/HeadlessBackend.h"
#include "gamedata/TypeDataLoader.h"
#include "online/Gateway.h"

using namespace vantrel;

namespace {

int32_t sNextId = 0;        // the gateway numbers requests from 0 in this process
int32_t sPendingId = -1;    // the request of the check waiting for its answer
bool sAnswered = true;

void askForGameData() {
    if (!sAnswered) return;
    sAnswered = false;
    sPendingId = sNextId++;
    TypeDataLoader::UpdateFromServer([](bool) { sAnswered = true; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* hub = [] {
        Debug::setConsoleLevel(LogType::Exception);
        Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
        // An accepted document is written as the game-data cache: into memory-backed files.
        Application::setPersistentDataPath("/dev/shm/vantrel-fuzz-gateway-" + std::to_string(::getpid()));
        GameObject* root = Engine::instance().scene().createObject("Game");
        root->setActive(false);  // no boot: only the next-frame queue is wanted
        TypeDataLoader::SetServerCheck([](const Value& request, TypeDataLoader::ReplyHandler onReply) {
            Gateway::Send("session", request, [onReply = std::move(onReply)](const Value& reply) {
                // An answer always reaches its callback as the whole object.
                if (!reply.is_object() || !reply.contains("_callback")) __builtin_trap();
                onReply(reply);
            });
            return true;
        });
        return root->addComponent<Game>();
    }();
    if (size == 0) return 0;
    askForGameData();
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string id = std::to_string(sPendingId);
    std::string frame;
    switch (data[0] % 4) {
        case 0: frame = body; break;
        case 1: frame = "{\"_callback\":" + id + ",\"match\":" + body + "}"; break;
        default: frame = "{\"_callback\":" + id + ",\"data\":" + body + "}"; break;
    }
    Gateway::OnSocketMessage(frame);
    hub->update();
    return 0;
}
