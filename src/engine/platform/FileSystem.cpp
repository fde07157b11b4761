#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vantrel {

FileSystem::ReadResult FileSystem::read(const std::string& path, std::size_t maxBytes) {
    ReadResult result;
    auto fail = [&](const std::string& why) {
        result.status = ReadResult::Status::Failed;
        result.error = why;
        return result;
    };
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer; what
    // is not a regular file is refused before anything is read from it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT || e == ENOTDIR) {
            result.status = ReadResult::Status::Missing;
            result.error = "no such file";
            return result;
        }
        return fail(std::strerror(e));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    result.size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (result.size > maxBytes) {
        fail("file of " + std::to_string(result.size) + " bytes, over the limit of " + std::to_string(maxBytes));
        result.status = ReadResult::Status::TooBig;
        return result;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Read to the end rather than to the stated size: files of the kernel's folders state 0, and a
    // file may grow while it is read; the limit holds either way.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) {
            fail("the file grew over the limit of " + std::to_string(maxBytes) + " bytes while it was read");
            result.status = ReadResult::Status::TooBig;
            return result;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    result.status = ReadResult::Status::Ok;
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::string> FileSystem::readFile(const std::string& path, std::size_t maxBytes, std::string* error) {
    ReadResult r = read(path, maxBytes);
    if (!r.ok()) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    return std::move(r.bytes);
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
    // kept across resets: temporary names stay unique for the whole process
    static std::atomic<unsigned> counter{0};
    auto fail = [&](const std::string& what, int err) {
        if (error) *error = what + ": " + std::strerror(err);
        return false;
    };
    std::filesystem::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmp = dir + "/." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                      std::to_string(counter++);

    // A fresh file of our own: whatever sits at that name (a FIFO, a link) is neither opened nor followed.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp, errno);
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot write " + tmp, e);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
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
