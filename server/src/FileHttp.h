#pragma once
// The server's plain HTTP side: files by GET (and HEAD) under a prefix, each prefix from one
// folder (audio under "/audio/", promotion videos under "/video/"). Only plain file names
// inside that folder are served: no "..", no other folders, no
// percent-encoding at all (so no encoded slashes), no hidden files, and no symbolic link
// whose target lies outside the folder. Answers carry Content-Length and an ETag made of the
// file's size and write time; If-None-Match with that tag answers 304. Ranges are not
// offered: a Range header is ignored and the whole file is sent. A file's bytes are not read
// into the answer: it carries the opened file, which the sender reads a piece at a time.
//
// Free of the network library: WsServer.cpp hands a request over and writes the answer.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vantrel::server {

struct HttpRequestView {
    std::string_view method;
    std::string_view target;
    std::string_view ifNoneMatch;
};

// A served file, opened when the request was answered (so a file replaced meanwhile is sent
// whole, old or new). Read from the start, a piece at a time.
class OpenedFile {
public:
    explicit OpenedFile(int fd) : _fd(fd) {}
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    // Up to `size` next bytes; 0 at the end, -1 on a read error.
    long read(char* into, std::size_t size);

private:
    int _fd;
};

struct HttpAnswer {
    int status = 404;
    std::string contentType = "text/plain";
    std::string etag;                           // empty: none sent
    std::string body;                           // of a short answer (errors); files come in `file`
    std::shared_ptr<OpenedFile> file;           // a GET of a file: its contentLength bytes
    std::uint64_t contentLength = 0;            // of the body or file, or of the file for HEAD and 304
    bool sendBody = true;                       // false for HEAD and 304
    std::string allow;                          // with 405
    std::string note;                           // for the log line
};

class ServedFolder {
public:
    static constexpr std::string_view kAudioPrefix = "/audio/";
    static constexpr std::string_view kVideoPrefix = "/video/";
    static constexpr std::uint64_t kLargestFile = std::uint64_t{64} << 20;

    // `prefix` starts and ends with a slash. An empty folder serves nothing (every file is 404).
    ServedFolder(std::string_view prefix, std::filesystem::path folder);

    // Whether a plain HTTP request is one for this folder (its path starts with the prefix).
    bool handles(std::string_view target) const;
    HttpAnswer answer(const HttpRequestView& request) const;

    // The file name of a target, or "" when it is not a plain name (see above).
    std::string fileName(std::string_view target) const;

private:
    std::string _prefix;
    std::filesystem::path _folder;  // canonical; empty when unusable
};

}  // namespace vantrel::server
