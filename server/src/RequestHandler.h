#pragma once
// Turns one text frame from a client into what the server does about it: the answer to send,
// the record to store, or the reason the frame was refused. Knows nothing of sockets, so that
// it can be driven directly by tests and the fuzzer.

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

    // An error answer: {"error": code, "message": text, "_callback": ...}; callbackJson is the
    // echoed value already written as JSON, or empty when the request had none.
    static Answer errorAnswer(std::string_view code, std::string_view message, const std::string& callbackJson);

private:
    GameDataSource& _gameData;
};

}  // namespace vantrel::server
