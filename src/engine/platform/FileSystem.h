#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same folder,
// is flushed to disk and renamed over the old file, so a reader sees the old or the new file
// and never half of one.

#include <optional>
#include <string>

namespace vantrel {

class FileSystem {
public:
    static std::optional<std::string> readFile(const std::string& path);
    // Flush: the file reaches the disk before it replaces the old one (records, saves).
    // NoFlush: still never half a file, but a power loss may leave the old one (a screenshot, a
    // probe), and no wait for the disk.
    enum class Durability { Flush, NoFlush };
    // False with a reason in `error` when the file could not be written; the old file is untouched.
    static bool writeFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr,
                                Durability durability = Durability::Flush);
    static bool exists(const std::string& path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool makeDirectories(const std::string& path, std::string* error = nullptr);
    static bool removeFile(const std::string& path);
};

}  // namespace vantrel
