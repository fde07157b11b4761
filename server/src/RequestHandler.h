#pragma once
// Turns one text frame from a client into what the server does about it: the answer to send,
// the record to store, or the reason the frame was refused. Knows nothing of sockets, so that
// it can be driven directly by tests and the fuzzer.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Answer.h"
#include "GameDataSource.h"
#include "Records.h"

namespace vantrel::server {

struct Outcome {
    std::optional<Answer> answer;            // sent at once
    std::optional<Record> record;            // handed to the store
    std::optional<Answer> answerWhenStored;  // sent once the record is committed
    std::optional<Answer> answerWhenLost;    // sent instead when the store cannot keep it
    std::string problem;                     // why the frame was refused; empty when it was fine
};

class RequestHandler {
public:
    explicit RequestHandler(GameDataSource& gameData) : _gameData(gameData) {}

    Outcome handle(std::string_view frame) const;

    // Frames handled so far, by route; frames without a known route count under "other".
    static constexpr std::array<const char*, 5> kRoutes{"session", "event", "error", "bucketTestJoin", "other"};
    std::array<std::uint64_t, kRoutes.size()> framesByRoute() const;

    // An error answer: {"error": code, "message": text, "_callback": ...}; callbackJson is the
    // echoed value already written as JSON, or empty when the request had none.
    static Answer errorAnswer(std::string_view code, std::string_view message, const std::string& callbackJson);

private:
    Outcome dispatch(std::string_view frame, std::size_t& route) const;
    GameDataSource& _gameData;
    mutable std::array<std::atomic<std::uint64_t>, kRoutes.size()> _frames{};
};

}  // namespace vantrel::server
