/*
 * Turns a request view into a finished answer without knowing the network. A ServedFolder fixes
 * its prefix and canonical folder at construction and changes neither afterwards. Each answer then
 * passes a chain of gates: method, name, location, open, file kind and size. The first gate that
 * fails decides the status. Size and tag come from the opened descriptor, which a plain GET hands
 * on to the sender inside the answer.
 */
#include "FileHttp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace vantrel::server {

namespace fs = std::filesystem;

namespace {

HttpAnswer plain(int status, std::string text, std::string note) {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(text);
    a.contentLength = a.body.size();
    a.note = std::move(note);
    return a;
}

// Goes by the text after the last dot, compared case by case: "a.b.ogg" is audio/ogg, while
// "A.OGG" falls through to the generic type.
std::string contentTypeOf(const std::string& name) {
    auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext == "ogg") return "audio/ogg";
    if (ext == "wav") return "audio/wav";
    if (ext == "webm") return "video/webm";
    if (ext == "mp4") return "video/mp4";
    return "application/octet-stream";
}

// True when `tags` (an If-None-Match value: "*" or a comma-separated list, weak tags too)
// names `etag`.
bool matches(std::string_view tags, const std::string& etag) {
    while (!tags.empty()) {
        auto comma = tags.find(',');
        std::string_view one = tags.substr(0, comma);
        while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
        while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
        // Weak and strong tags compare alike: W/"4-1" is cut to "4-1", quotes kept, since the tag
        // made in answer() carries its quotes too.
        if (one.substr(0, 2) == "W/") one.remove_prefix(2);
        if (one == "*" || one == etag) return true;
        if (comma == std::string_view::npos) break;
        tags.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

OpenedFile::~OpenedFile() { ::close(_fd); }

long OpenedFile::read(char* into, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(_fd, into, size);
        // A read interrupted by a signal before any byte arrived is repeated, so the caller sees
        // -1 only for a real error.
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

ServedFolder::ServedFolder(std::string_view prefix, fs::path folder) : _prefix(prefix) {
    if (folder.empty()) return;
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(canonical, ec)) {
        spdlog::warn("folder {} is not usable; {} answers 404", folder.string(), _prefix);
        return;
    }
    // Kept in canonical form because answer() compares it with the parent of a canonical file
    // path; a folder given through a link would otherwise never match.
    _folder = canonical;
}

bool ServedFolder::handles(std::string_view target) const { return target.substr(0, _prefix.size()) == _prefix; }

std::string ServedFolder::fileName(std::string_view target) const {
    if (!handles(target)) return "";
    std::string_view name = target.substr(_prefix.size());
    // A query is dropped, so "/audio/a.ogg?v=2" names a.ogg.
    name = name.substr(0, name.find('?'));
    // The leading-dot test refuses "." and ".." along with hidden files.
    if (name.empty() || name.size() > 255 || name.front() == '.') return "";
    for (char c : name) {
        // Unsigned, so that bytes from 0x80 up (UTF-8 names) pass; as negative chars they would
        // count as below 0x21.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u == 0x7f || c == '/' || c == '\\' || c == '%' || c == ':' || c == '#') return "";
    }
    return std::string(name);
}

HttpAnswer ServedFolder::answer(const HttpRequestView& request) const {
    bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        HttpAnswer a = plain(405, "only GET and HEAD\n", "method not allowed");
        a.allow = "GET, HEAD";
        return a;
    }
    std::string name = fileName(request.target);
    if (name.empty()) return plain(400, "bad file name\n", "refused name");
    if (_folder.empty()) return plain(404, "not found\n", "no folder for " + _prefix);

    std::error_code ec;
    fs::path file = fs::canonical(_folder / name, ec);
    // A link is followed only to a file of this very folder.
    if (ec || file.parent_path() != _folder) return plain(404, "not found\n", "no such file");
    // Opened without waiting (a FIFO put in the folder does not hold the thread) and checked
    // to be a regular file once open.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return plain(404, "not found\n", "unreadable");
    // Owns the descriptor from here on, so every return below that does not hand it over closes
    // it.
    auto opened = std::make_shared<OpenedFile>(fd);
    struct stat info {};
    // Asks the descriptor, not the path, so kind, size and time belong to the very file that is
    // sent even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return plain(404, "not found\n", "no such file");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kLargestFile) return plain(404, "not found\n", "file too large to serve");
    const auto writtenNs = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                           static_cast<std::uint64_t>(info.st_mtim.tv_nsec);

    HttpAnswer a;
    a.status = 200;
    a.contentType = contentTypeOf(name);
    // Both parts are hexadecimal: 64 bytes written one second after the epoch give "40-3b9aca00".
    a.etag = fmt::format("\"{:x}-{:x}\"", size, writtenNs);
    a.contentLength = size;
    if (!request.ifNoneMatch.empty() && matches(request.ifNoneMatch, a.etag)) {
        a.status = 304;
        a.sendBody = false;
        a.contentLength = 0;
        a.note = "not modified";
        return a;
    }
    // Comes after the tag test, so a HEAD can be answered 304 as well; otherwise it keeps the
    // file's full length but no file.
    if (head) {
        a.sendBody = false;
        return a;
    }
    a.file = std::move(opened);
    return a;
}

}  // namespace vantrel::server
