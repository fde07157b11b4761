// libFuzzer target for the server's request handler: any bytes as one text frame. Beyond not
// crashing, every answer must be one JSON object, and a stored record must hold the frame whole.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "RequestHandler.h"

using namespace vantrel::server;

namespace {

GameDataSource& gameData() {
    static GameDataSource* source = [] {
        auto path = std::filesystem::temp_directory_path() / ("vantrel-fuzz-data-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << R"({"data":{"settings":{"1":{"name":"A","value":1}}},"time":"t1"})";
        return new GameDataSource(path);
    }();
    return *source;
}

const std::string& bodyOf(const Record& r) {
    return std::visit([](const auto& rec) -> const std::string& { return rec.body; }, r);
}

void check(const std::optional<Answer>& a) {
    if (!a) return;
    auto j = nlohmann::ordered_json::parse(a->str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RequestHandler handler(gameData());
    std::string_view frame(reinterpret_cast<const char*>(data), size);
    Outcome o = handler.handle(frame);
    check(o.answer);
    check(o.answerWhenStored);
    check(o.answerWhenLost);
    if (o.record && (!o.problem.empty() || bodyOf(*o.record) != frame)) std::abort();
    if (!o.record && o.problem.empty()) std::abort();
    return 0;
}
