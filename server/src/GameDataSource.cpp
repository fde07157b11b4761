#include "GameDataSource.h"

#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "engine/base/JsonDepth.h"
#include "engine/base/TextForm.h"

namespace vantrel::server {

using Json = nlohmann::ordered_json;

namespace {

std::string trimmed(std::string text) {
    std::string_view v(text);
    if (v.starts_with("\xEF\xBB\xBF")) v.remove_prefix(3);
    auto first = v.find_first_not_of(" \t\r\n");
    auto last = v.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(v.substr(first, last - first + 1));
}

}  // namespace

GameDataSource::GameDataSource(std::filesystem::path path) : _path(std::move(path)) {}

// The game keeps the text form of the document's "time" and sends it back as its stamp, so the
// server forms it the same way (a number 1798108000.0 is "1798108000", true is "True").
std::string GameDataSource::stampText(const Json& time) { return textForm(time); }

GameDataSource::FileState GameDataSource::probe() const {
    FileState s;
    std::error_code ec;
    s.mtime = std::filesystem::last_write_time(_path, ec);
    if (ec) return s;
    s.size = std::filesystem::file_size(_path, ec);
    s.exists = !ec;
    return s;
}

std::shared_ptr<const GameDocument> GameDataSource::current() {
    if (_path.empty()) {
        std::lock_guard lock(_mutex);
        return _document;
    }
    FileState now = probe();
    std::lock_guard lock(_mutex);
    if (!_probed || !(now == _seen)) reload(now);
    return _document;
}

void GameDataSource::reload(const FileState& seen) {
    _probed = true;
    _seen = seen;
    if (!seen.exists) {
        spdlog::error("game data {} cannot be read; {}", _path.string(),
                      _document ? "still serving the last good copy" : "no game data to serve");
        return;
    }
    std::ifstream in(_path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto next = in ? parseDocument(buffer.str()) : nullptr;
    if (!next) {
        spdlog::error("game data {} is not a JSON object with a \"data\" object; {}", _path.string(),
                      _document ? "still serving the last good copy" : "no game data to serve");
        return;
    }
    spdlog::info("serving game data {} (stamp \"{}\", {} bytes)", _path.string(), next->stamp, next->text->size());
    _document = std::move(next);
}

std::shared_ptr<const GameDocument> GameDataSource::parseDocument(std::string text) {
    Json doc = json::parseOutside<Json>(text).value_or(Json(Json::value_t::discarded));
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("data") || !doc["data"].is_object()) return nullptr;
    auto next = std::make_shared<GameDocument>();
    // The document's own text goes out (it parsed, so it is one JSON value); only a byte-order
    // mark and surrounding white space are cut so that it can sit inside the answer object.
    next->text = std::make_shared<const std::string>(trimmed(std::move(text)));
    if (auto it = doc.find("time"); it != doc.end()) next->stamp = stampText(*it);
    return next;
}

void GameDataSource::serve(std::shared_ptr<const GameDocument> document) {
    std::lock_guard lock(_mutex);
    _document = std::move(document);
}

}  // namespace vantrel::server
