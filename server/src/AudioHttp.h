#pragma once
// The server's plain HTTP side: audio files by GET (and HEAD) under "/audio/", from one
// folder. Only plain file names inside that folder are served: no "..", no other folders, no
// percent-encoding at all (so no encoded slashes), no hidden files, and no symbolic link
// whose target lies outside the folder. Answers carry Content-Length and an ETag made of the
// file's size and write time; If-None-Match with that tag answers 304. Ranges are not
// offered: a Range header is ignored and the whole file is sent.
//
// Free of the network library: WsServer.cpp hands a request over and writes the answer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantrel::server {

struct HttpRequestView {
    std::string_view method;
    std::string_view target;
    std::string_view ifNoneMatch;
};

struct HttpAnswer {
    int status = 404;
    std::string contentType = "text/plain";
    std::string etag;                           // empty: none sent
    std::string body;
    std::uint64_t contentLength = 0;            // of the body, or of the file for HEAD and 304
    bool sendBody = true;                       // false for HEAD and 304
    std::string allow;                          // with 405
    std::string note;                           // for the log line
};

class AudioFiles {
public:
    static constexpr std::string_view kPrefix = "/audio/";
    static constexpr std::uint64_t kLargestFile = std::uint64_t{64} << 20;

    // An empty folder serves nothing (every file is 404).
    explicit AudioFiles(std::filesystem::path folder);

    // Whether a plain HTTP request is one for this side (its path starts with "/audio/").
    static bool handles(std::string_view target);
    HttpAnswer answer(const HttpRequestView& request) const;

    // The file name of a target, or "" when it is not a plain name (see above).
    static std::string fileName(std::string_view target);

private:
    std::filesystem::path _folder;  // canonical; empty when unusable
};

}  // namespace vantrel::server
