// The downloader's own limits: schemes other than http and https are refused also when asked
// directly or through a redirect, redirects are followed at most three times, bodies over the
// size limit are refused, and a server that never answers is given up on. The HTTP client is
// mapped into the process only by the first fetch.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/platform/HttpDownload.h"
#include "support/TestSupport.h"

using namespace vantrel;

TEST(HttpDownload, RefusesOtherSchemes) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x.ogg", "gopher://127.0.0.1/", "dict://127.0.0.1/"}) {
        DownloadResult got = HttpDownload::fetch(url);
        EXPECT_FALSE(got.ok) << url;
        EXPECT_TRUE(got.bytes.empty()) << url;
        EXPECT_FALSE(got.error.empty()) << url;
    }
}

namespace {

// A loopback listener that answers each connection with the next of its canned responses.
class CannedServer {
public:
    explicit CannedServer(std::vector<std::string> answers) : _answers(std::move(answers)) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_fd, 8);
        socklen_t length = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &length);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] {
            for (const std::string& answer : _answers) {
                int c = ::accept(_fd, nullptr, nullptr);
                if (c < 0) return;
                char request[4096];
                (void)::recv(c, request, sizeof request, 0);
                // Counted before the answer goes out, so a client that has it sees the count.
                ++_served;
                (void)::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
                ::shutdown(c, SHUT_RDWR);
                ::close(c);
            }
        });
    }
    ~CannedServer() {
        ::shutdown(_fd, SHUT_RDWR);
        ::close(_fd);
        _thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    int served() const { return _served; }

    static std::string redirect(const std::string& to) {
        return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    static std::string ok(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // A body of unannounced length, ended by the closed connection.
    static std::string okUnsized(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
    }

private:
    std::vector<std::string> _answers;
    int _fd = -1;
    int _port = 0;
    std::atomic<int> _served{0};
    std::thread _thread;
};

}  // namespace

TEST(HttpDownload, FollowsAtMostThreeRedirectsAndNeverToAnotherScheme) {
    {
        CannedServer server({CannedServer::redirect("/1"), CannedServer::redirect("/2"), CannedServer::redirect("/3"),
                             CannedServer::ok("the track")});
        DownloadResult got = HttpDownload::fetch(server.url("/0"));
        EXPECT_TRUE(got.ok) << got.error;
        EXPECT_EQ(got.bytes, "the track");
    }
    {
        CannedServer server({CannedServer::redirect("/1"), CannedServer::redirect("/2"), CannedServer::redirect("/3"),
                             CannedServer::redirect("/4"), CannedServer::ok("the track")});
        DownloadResult got = HttpDownload::fetch(server.url("/0"));
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(server.served(), 4) << "the fourth redirect is not followed";
    }
    {
        CannedServer server({CannedServer::redirect("file:///etc/passwd")});
        DownloadResult got = HttpDownload::fetch(server.url("/0"));
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(got.bytes.empty());
    }
}

TEST(HttpDownload, RefusesBodiesOverTheSizeLimit) {
    struct Case {
        std::string answer;
        bool ok;
    } cases[] = {
        {CannedServer::ok("12345678"), true},          // exactly the limit
        {CannedServer::okUnsized("12345678"), true},
        {CannedServer::ok("123456789"), false},        // announced over it
        {CannedServer::okUnsized("123456789"), false}, // found over it while reading
    };
    DownloadLimits limits;
    limits.maxBytes = 8;
    for (const Case& c : cases) {
        CannedServer server({c.answer});
        DownloadResult got = HttpDownload::fetch(server.url("/clip"), limits);
        EXPECT_EQ(got.ok, c.ok) << c.answer << ": " << got.error;
        if (c.ok) {
            EXPECT_EQ(got.bytes, "12345678");
        } else {
            EXPECT_TRUE(got.bytes.empty());
            EXPECT_EQ(got.error, "body over 8 bytes");
        }
    }
}

// Only a body of the announced length is a download: one cut short (the connection closed
// early) or cut in the middle of a chunk is not, so nothing of it can be kept.
TEST(HttpDownload, ABodyShorterThanAnnouncedIsNoDownload) {
    const std::string cut[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + std::string(500, 'x'),
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n100\r\n" + std::string(100, 'x'),
    };
    for (const std::string& answer : cut) {
        CannedServer server({answer});
        DownloadResult got = HttpDownload::fetch(server.url("/clip.ogg"));
        EXPECT_FALSE(got.ok) << answer.substr(0, 60);
        EXPECT_TRUE(got.bytes.empty());
        EXPECT_FALSE(got.error.empty());
    }
}

namespace {

// Runs in a fresh process (the threadsafe death-test style re-executes this binary), so no
// earlier case has fetched anything already.
void mapsTheHttpClientOnlyOnceAFetchStarts() {
    if (!test::mappedInThisProcess("[stack]")) std::exit(10);  // the maps cannot be read at all
    if (test::mappedInThisProcess("libcurl") || test::mappedInThisProcess("libvantrel_http_transfer")) std::exit(11);
    CannedServer server({CannedServer::ok("the track")});
    DownloadResult got = HttpDownload::fetch(server.url("/audio/track.ogg"));
    if (!got.ok || got.bytes != "the track") std::exit(12);
    std::exit(test::mappedInThisProcess("libcurl") && test::mappedInThisProcess("libvantrel_http_transfer") ? 0 : 13);
}

}  // namespace

TEST(HttpDownload, TheHttpClientIsMappedOnlyOnceTheFirstFetchStarts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit codes: 10 no maps, 11 mapped before any fetch, 12 the fetch failed, 13 not mapped after.
    EXPECT_EXIT(mapsTheHttpClientOnlyOnceAFetchStarts(), testing::ExitedWithCode(0), "");
}

TEST(HttpDownload, GivesUpOnAServerThatNeverAnswers) {
    // Accepts the connection (the backlog does) and never sends a byte.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/audio/slow.ogg";

    DownloadLimits limits;
    limits.totalTimeoutSeconds = 1;
    auto start = std::chrono::steady_clock::now();
    DownloadResult got = HttpDownload::fetch(url, limits);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.error.find("imed out"), std::string::npos) << got.error;
    EXPECT_LT(took, std::chrono::seconds(5));

    // Asked to stop, a download ends at once.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(HttpDownload::fetch(url, {}, &cancel).ok);
    ::close(fd);
}
