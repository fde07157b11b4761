#pragma once
// The game-data document the server hands out on "session", read from a file and read again
// whenever the file changes on disk, or handed in from the database (PublishedGameData). A
// change that does not parse as a game-data document is logged and the last good document
// keeps being served.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace vantrel::server {

struct GameDocument {
    std::shared_ptr<const std::string> text;  // compact JSON of the whole document
    std::string stamp;                         // text form of its "time"; "" when it has none
};

class GameDataSource {
public:
    // An empty path serves what serve() hands in (nothing until then).
    explicit GameDataSource(std::filesystem::path path);

    // The current document (re-read first if the file changed); null when none could be loaded.
    std::shared_ptr<const GameDocument> current();

    // The text form of a stamp as the game keeps it: a string as is, other values as JSON.
    static std::string stampText(const nlohmann::ordered_json& time);

    // `text` as a served document: null unless it is a JSON object with a "data" object.
    static std::shared_ptr<const GameDocument> parseDocument(std::string text);
    // Serves `document` from now on (a source without a file).
    void serve(std::shared_ptr<const GameDocument> document);

private:
    struct FileState {
        std::filesystem::file_time_type mtime{};
        std::uintmax_t size = 0;
        bool exists = false;
        bool operator==(const FileState&) const = default;
    };
    FileState probe() const;
    void reload(const FileState& seen);

    std::filesystem::path _path;
    std::mutex _mutex;
    FileState _seen;  // the file as it was when last read, well-formed or not
    bool _probed = false;
    std::shared_ptr<const GameDocument> _document;
};

}  // namespace vantrel::server
