// The server's plain HTTP side: which names are served from the audio and video folders, ETag
// and If-None-Match, and hostile requests over a real socket.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "FileHttp.h"
#include "ServerProcess.h"
#include "WsTestClient.h"
#include "support/TestSupport.h"

namespace vantrel::test {
namespace {

namespace fs = std::filesystem;
using server::ServedFolder;
using server::HttpRequestView;

// A folder to serve, beside a secret that must stay out of reach.
class AudioFolder : public ::testing::Test {
protected:
    // Members with default initializers are ready before this body runs, so the paths and contents
    // below can be used here. One link stays inside the audio folder and one in each folder leads
    // out to the secret, to tell links that may be followed from those that may not.
    AudioFolder() {
        fs::create_directories(folder + "/sub");
        std::ofstream(folder + "/a.ogg", std::ios::binary) << body;
        std::ofstream(folder + "/.hidden") << "hidden";
        std::ofstream(folder + "/sub/b.ogg") << "nested";
        std::ofstream(dir.path() + "/secret.txt") << "secret";
        fs::create_directories(videos);
        std::ofstream(videos + "/promo.webm", std::ios::binary) << clip;
        fs::create_symlink(dir.path() + "/secret.txt", videos + "/outside.webm");
        fs::create_symlink(folder + "/a.ogg", folder + "/inside.ogg");
        fs::create_symlink(dir.path() + "/secret.txt", folder + "/outside.ogg");
    }
    // Must stay the first member: the paths below are built from it.
    TempDir dir;
    std::string folder = dir.path() + "/audio";
    // 5004 bytes, more than the 4096 that sent asks for at a time, so comparing it takes more than
    // one read.
    std::string body = std::string("OggS") + std::string(5000, '\x2a');
    std::string videos = dir.path() + "/video";
    std::string clip = std::string("\x1a\x45\xdf\xa3") + std::string(7000, '\x11');
};

// What an answer sends: its short body, or its file read to the end.
std::string sent(const server::HttpAnswer& a) {
    // An answer without a file, such as a refusal, carries its whole text in body.
    if (!a.file) return a.body;
    std::string out;
    char piece[4096];
    for (long n; (n = a.file->read(piece, sizeof piece)) > 0;) out.append(piece, static_cast<std::size_t>(n));
    return out;
}

// The target is given as it stands in the request line, with percent escapes and query still in
// it.
struct NameCase {
    const char* target;
    int status;
};

}  // namespace

// Two kinds of refusal are told apart: 400 for a name that isn't plain, 404 for a plain name with
// nothing to serve. A link that leads outside gets the same 404 as a file that doesn't exist.
TEST_F(AudioFolder, OnlyPlainNamesInsideTheFolderAreServed) {
    ServedFolder files(ServedFolder::kAudioPrefix, folder);
    // The query is cut off before the name is looked up, so "?v=2" still finds the file. Escapes
    // don't help either: "%2e%2e%2f" is refused just like "../".
    const NameCase cases[] = {
        {"/audio/a.ogg", 200},           {"/audio/a.ogg?v=2", 200},        {"/audio/inside.ogg", 200},
        {"/audio/outside.ogg", 404},     {"/audio/missing.ogg", 404},      {"/audio/sub", 404},
        {"/audio/sub/b.ogg", 400},       {"/audio/../secret.txt", 400},    {"/audio/..", 400},
        {"/audio/%2e%2e%2fsecret.txt", 400}, {"/audio/sub%2fb.ogg", 400}, {"/audio//etc/passwd", 400},
        {"/audio/.hidden", 400},         {"/audio/", 400},                 {"/audio/a\\b", 400},
        {"/audio/C:secret", 400},        {"/audio/a b.ogg", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // The third field holds the If-None-Match value; empty means the client has no copy.
        auto answer = files.answer({"GET", c.target, ""});
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 200) EXPECT_EQ(sent(answer), body);
        else EXPECT_EQ(answer.body.find("secret"), std::string::npos);
    }
    EXPECT_EQ(ServedFolder(ServedFolder::kAudioPrefix, "").answer({"GET", "/audio/a.ogg", ""}).status, 404)
        << "no folder serves nothing";
    // A folder that doesn't exist must not make the constructor fail; its requests just find
    // nothing.
    EXPECT_EQ(ServedFolder(ServedFolder::kAudioPrefix, dir.path() + "/nowhere").answer({"GET", "/audio/a.ogg", ""}).status,
              404);
}

TEST_F(AudioFolder, TheVideoFolderServesOnlyItsOwnPlainNames) {
    ServedFolder files(ServedFolder::kVideoPrefix, videos);
    auto promo = files.answer({"GET", "/video/promo.webm", ""});
    ASSERT_EQ(promo.status, 200);
    EXPECT_EQ(sent(promo), clip);
    EXPECT_EQ(promo.contentType, "video/webm");
    // handles tells by the prefix whether a target belongs to this folder, so audio targets are
    // left to the other one.
    EXPECT_FALSE(files.handles("/audio/a.ogg"));
    const NameCase cases[] = {
        {"/video/outside.webm", 404}, {"/video/../secret.txt", 400}, {"/video/%2e%2e%2fsecret.txt", 400},
        {"/video/../audio/a.ogg", 400}, {"/video/.hidden", 400}, {"/video//etc/passwd", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto answer = files.answer({"GET", c.target, ""});
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body.find("secret"), std::string::npos);
    }
}

TEST_F(AudioFolder, TagsHeadAndMethods) {
    ServedFolder files(ServedFolder::kAudioPrefix, folder);
    auto full = files.answer({"GET", "/audio/a.ogg", ""});
    ASSERT_EQ(full.status, 200);
    EXPECT_EQ(full.contentLength, body.size());
    EXPECT_EQ(full.contentType, "audio/ogg");
    // The cases below are built from this tag and would mean nothing if it were empty.
    ASSERT_FALSE(full.etag.empty());

    // The forms a client may send: the tag alone, in a list, marked as weak, and the star that
    // matches any version. HTTP compares weakly for If-None-Match, so the W/ prefix makes no
    // difference.
    for (std::string tags : {full.etag, "\"other\", " + full.etag, "W/" + full.etag, std::string("*")}) {
        auto again = files.answer({"GET", "/audio/a.ogg", tags});
        EXPECT_EQ(again.status, 304) << tags;
        EXPECT_FALSE(again.sendBody);
    }
    EXPECT_EQ(files.answer({"GET", "/audio/a.ogg", "\"other\""}).status, 200);

    // HEAD reports the length a GET would have, but sends no body.
    auto head = files.answer({"HEAD", "/audio/a.ogg", ""});
    EXPECT_EQ(head.status, 200);
    EXPECT_FALSE(head.sendBody);
    EXPECT_EQ(head.contentLength, body.size());
    auto post = files.answer({"POST", "/audio/a.ogg", ""});
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.allow, "GET, HEAD");

    // A new write of the file is a new tag.
    std::ofstream(folder + "/a.ogg", std::ios::binary) << body << "more";
    // Moves the time two seconds ahead, so that it differs from the first write even on a file
    // system with coarse time stamps.
    fs::last_write_time(folder + "/a.ogg", fs::last_write_time(folder + "/a.ogg") + std::chrono::seconds(2));
    EXPECT_NE(files.answer({"GET", "/audio/a.ogg", ""}).etag, full.etag);
}

namespace {

// Sends `request` on a fresh connection and returns all that comes back until the server
// closes (or two seconds pass).
std::string roundTrip(std::uint16_t port, const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The limit applies to each recv and not to the whole exchange, so a large answer may take
    // longer as long as data keeps coming.
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // send may take only part of a large request, hence the loop. The server may also close
        // midway through a hostile one; MSG_NOSIGNAL turns that into an error, where a SIGPIPE
        // would end the test process. Whatever was answered before is still read.
        for (size_t sent = 0; sent < request.size();) {
            ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        char buffer[65536];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return got;
}

// Headers must each end in "\r\n", as the last "\r\n" here closes the header block. The request
// doesn't ask for the connection to be closed, so roundTrip ends when the server closes it or when
// its time-out passes.
std::string get(const std::string& target, const std::string& headers = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// Gives 0 for anything that doesn't start like an HTTP/1.1 answer, including the empty text left
// by a dropped connection.
int statusOf(const std::string& response) {
    if (response.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::stoi(response.substr(9, 3));
}

std::string bodyOf(const std::string& response) {
    auto at = response.find("\r\n\r\n");
    return at == std::string::npos ? "" : response.substr(at + 4);
}

}  // namespace

// One server process takes all the requests in turn, so the ordinary ones at the end show that it
// outlived the hostile ones.
TEST_F(AudioFolder, TheServerAnswersFilesAndSurvivesHostileRequests) {
    ServerProcess server({"--db", dir.path() + "/server.db", "--audio-dir", folder, "--video-dir", videos},
                         dir.path() + "/server.log");
    auto port = server.port();

    std::string ok = roundTrip(port, get("/audio/a.ogg"));
    ASSERT_EQ(statusOf(ok), 200);
    EXPECT_NE(ok.find("Content-Length: " + std::to_string(body.size())), std::string::npos);
    EXPECT_EQ(bodyOf(ok), body);
    auto tagAt = ok.find("ETag: ");
    ASSERT_NE(tagAt, std::string::npos);
    // Skips the six characters of "ETag: " and stops at the line's end. The quotes stay in, so the
    // tag can be sent back exactly as it came.
    std::string tag = ok.substr(tagAt + 6, ok.find("\r\n", tagAt) - tagAt - 6);
    std::string notModified = roundTrip(port, get("/audio/a.ogg", "If-None-Match: " + tag + "\r\n"));
    EXPECT_EQ(statusOf(notModified), 304);
    EXPECT_EQ(bodyOf(notModified), "");

    std::string video = roundTrip(port, get("/video/promo.webm"));
    ASSERT_EQ(statusOf(video), 200);
    EXPECT_NE(video.find("Content-Type: video/webm"), std::string::npos);
    EXPECT_EQ(bodyOf(video), clip);
    EXPECT_EQ(statusOf(roundTrip(port, get("/audio/promo.webm"))), 404) << "each prefix has its own folder";
    EXPECT_EQ(statusOf(roundTrip(port, get("/video/a.ogg"))), 404);

    // Ranges are not offered: any Range header, sensible or not, gets the whole file.
    for (const char* range : {"bytes=0-10", "bytes=zzz", "bytes=99999999999999999999-1", "bytes=5-2,-0,,"}) {
        std::string r = roundTrip(port, get("/audio/a.ogg", std::string("Range: ") + range + "\r\n"));
        EXPECT_EQ(statusOf(r), 200) << range;
        EXPECT_EQ(bodyOf(r), body) << range;
    }
    // The same rules as in the direct tests, now through the real parser. A plain GET on "/prod/"
    // gets 426, because that path expects a WebSocket upgrade, which is tried further down.
    const std::pair<std::string, int> refused[] = {
        {get("/audio/../secret.txt"), 400},
        {get("/audio/%2e%2e%2fsecret.txt"), 400},
        {get("/audio/outside.ogg"), 404},
        {get("/audio//" + dir.path() + "/secret.txt"), 400},
        {get("/video/../secret.txt"), 400},
        {get("/video/outside.webm"), 404},
        {"POST /audio/a.ogg HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", 405},
        {get("/prod/"), 426},
    };
    for (const auto& [request, status] : refused) {
        std::string r = roundTrip(port, request);
        EXPECT_EQ(statusOf(r), status) << request;
        EXPECT_EQ(r.find("secret\n"), std::string::npos);
    }
    // A header far over the parser's limit, a body over its limit, and bytes that are no
    // HTTP at all end their connection without an answer worth having.
    for (const std::string& hostile :
         {get("/audio/a.ogg", "X-Big: " + std::string(200000, 'a') + "\r\n"),
          "GET /audio/a.ogg HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n" + std::string(8000, 'b'),
          std::string(5000, '\x01'), std::string("GET ") + std::string(100000, '/') + " HTTP/1.1\r\n\r\n"}) {
        std::string r = roundTrip(port, hostile);
        // A dropped connection counts as 0 and an error status is fine as well; the one thing that
        // must not happen is a normal answer.
        EXPECT_NE(statusOf(r), 200);
    }
    // Still serving both sides.
    EXPECT_EQ(statusOf(roundTrip(port, get("/audio/a.ogg"))), 200);
    EXPECT_EQ(WsTestClient::upgradeStatus(port, "/prod/"), 101);
    EXPECT_NE(server.log().find("GET /audio/a.ogg -> 200"), std::string::npos);
    // An exit code of 0 means that the server also stopped in good order after all this.
    EXPECT_EQ(server.terminate(), 0);
}

}  // namespace vantrel::test

namespace vantrel::test {
namespace {

// The server's resident memory, from its /proc status.
long residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The kernel gives VmRSS in kB, so dividing by 1024 makes MiB. stol skips the blanks after the
    // colon and stops before the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    // Reached if the process is gone or has no such line; the test checks its first reading
    // against this.
    return -1;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Clients that ask for a large file and never read it: each holds a piece of it in the server,
// not the file, and each is closed once it has taken nothing for the write time-out. A client
// that reads gets the whole file.
TEST_F(AudioFolder, FilesGoOutInPiecesAndWritersThatMakeNoProgressAreClosed) {
    std::string large(std::size_t{32} << 20, '\0');
    // Marks the start of each 4096-byte block with the block's number modulo 256, so a piece lost,
    // repeated or out of place shows up when the whole file is compared.
    for (std::size_t i = 0; i < large.size(); i += 4096) large[i] = static_cast<char>(i >> 12);
    std::ofstream(videos + "/large.webm", std::ios::binary) << large;
    ServerProcess server({"--db", dir.path() + "/server.db", "--video-dir", videos, "--file-write-timeout-ms", "500"},
                         dir.path() + "/server.log");
    // Read before any client connects, so the later difference is what the eight answers cost.
    const long before = residentMiB(server.pid());
    ASSERT_GT(before, 0);

    constexpr int kStalled = 8;
    std::vector<int> stalled;
    for (int i = 0; i < kStalled; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A small receive buffer, set before connecting, keeps the kernel from taking much of the
        // answer on the client's behalf. The server's writes then stall soon.
        int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(server.port());
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        const std::string request = get("/video/large.webm");
        ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        stalled.push_back(fd);
    }
    // Polls the log for up to 30 seconds and returns the count it ended with. The callers compare
    // for equality, so too many lines fail as well as too few.
    auto waitForLog = [&](const std::string& what, int times) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (countOf(server.log(), what) < times && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return countOf(server.log(), what);
    };
    // All eight answers must have begun before the memory is read; otherwise the reading would
    // prove nothing.
    ASSERT_EQ(waitForLog("GET /video/large.webm -> 200", kStalled), kStalled);
    // Eight answers of 32 MiB under way: the whole files would be 256 MiB.
    EXPECT_LT(residentMiB(server.pid()) - before, 32);
    EXPECT_EQ(waitForLog("not taken for 500 ms, closed", kStalled), kStalled);
    // The test's ends stay open until here, so the closing seen in the log was the server's own
    // doing.
    for (int fd : stalled) ::close(fd);

    std::string whole = roundTrip(server.port(), get("/video/large.webm"));
    EXPECT_EQ(statusOf(whole), 200);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both 32 MiB texts on a failure; the
    // two sizes say enough.
    EXPECT_TRUE(bodyOf(whole) == large) << bodyOf(whole).size() << " bytes of " << large.size();
    EXPECT_EQ(server.terminate(), 0);
}

}  // namespace vantrel::test
