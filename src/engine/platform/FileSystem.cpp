/*
 * Wraps file access so that failures come back as results, with a reason where the caller asks for
 * one. Writes fill a uniquely named temporary file beside the target, optionally flush it, then
 * rename it over the target; a failure on the way removes the temporary file and leaves the target
 * alone.
 */
#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vantrel {

std::optional<std::string> FileSystem::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // A failure during reading returns nothing rather than the part read so far.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool FileSystem::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool FileSystem::makeDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The outcome decides, not `ec`: a folder that already existed is a success.
    if (std::filesystem::is_directory(path)) return true;
    if (error) *error = ec ? ec.message() : "not a directory";
    return false;
}

bool FileSystem::removeFile(const std::string& path) {
    std::error_code ec;
    // Also false when there was nothing to remove.
    return std::filesystem::remove(path, ec);
}

bool FileSystem::writeFileAtomic(const std::string& path, const std::string& content, std::string* error,
                                 Durability durability) {
    static std::atomic<unsigned> counter{0};
    auto fail = [&](const std::string& what, int err) {
        if (error) *error = what + ": " + std::strerror(err);
        return false;
    };
    std::filesystem::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // Same folder, because rename cannot cross file systems. The process id and counter keep
    // simultaneous writers, in threads or processes, off each other's temporary file.
    std::string tmp = dir + "/." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                      std::to_string(counter++);

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp, errno);
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            // Saved first, since close and unlink may overwrite errno.
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write " + tmp, e);
        }
        // write may take only part of the data; the loop goes on with the rest.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The flush has to come before the rename, or a power loss could leave the new name on
    // incomplete data.
    if (durability == Durability::Flush && ::fsync(fd) != 0) {
        int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot flush " + tmp, e);
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace " + path, e);
    }
    // The folder is not flushed: after a power loss the rename may be undone, which leaves the
    // previous complete file, never half of one, and saves one disk flush per write.
    return true;
}

}  // namespace vantrel
