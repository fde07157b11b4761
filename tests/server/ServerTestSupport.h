#pragma once
// Small helpers shared by the server's tests.

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace vantrel::test {

using Json = nlohmann::ordered_json;

// Writes `text` to `path` and moves its modification time on, so a reader that compares
// times sees a change even within the file system's time resolution.
inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    bool existed = std::filesystem::exists(path);
    auto before = existed ? std::filesystem::last_write_time(path) : std::filesystem::file_time_type{};
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    if (existed && std::filesystem::last_write_time(path) <= before)
        std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
}

inline Json gameDocument(const std::string& stamp, const std::string& filler = "") {
    Json doc;
    doc["data"]["settings"]["1"] = {{"name", "ComboEndTime"}, {"value", 2}};
    doc["data"]["loots"]["1"] = {{"base_price", 10}, {"note", filler}};
    doc["time"] = stamp;
    return doc;
}

}  // namespace vantrel::test
