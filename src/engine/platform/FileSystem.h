#pragma once
// Whole-file reads and crash-safe writes: a write goes to a temporary file in the same folder,
// is flushed to disk and renamed over the old file, so a reader sees the old or the new file
// and never half of one. Reads open only regular files (a FIFO, a device or a folder in place of
// a file is refused without blocking) and refuse files over a size limit before reading them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vantrel {

class FileSystem {
public:
    // Large enough for any file the game reads whole (fonts, game data); the callers that read
    // downloads, caches and records pass their own, smaller limits.
    static constexpr std::size_t kDefaultReadLimit = std::size_t{256} << 20;

    struct ReadResult {
        enum class Status { Ok, Missing, TooBig, Failed };
        Status status = Status::Failed;
        std::string bytes;       // when Ok
        std::string error;       // when not Ok
        std::uint64_t size = 0;  // the size the file states (Ok, TooBig)
        bool ok() const { return status == Status::Ok; }
    };
    // The whole file, when it is a regular file of at most `maxBytes`. Missing: there is no file
    // at the path; TooBig: it is over the limit (nothing read); Failed: there is one and it
    // cannot be read (no permission, not a regular file, a read error).
    static ReadResult read(const std::string& path, std::size_t maxBytes = kDefaultReadLimit);
    // The bytes of read(), or nothing with the reason in `error`.
    static std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes = kDefaultReadLimit,
                                               std::string* error = nullptr);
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
