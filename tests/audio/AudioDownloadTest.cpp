// The downloader's own limits: schemes other than http and https are refused also when asked
// directly (a redirect could lead there), and a server that never answers is given up on.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "audio/AudioDownload.h"

using namespace vantrel;

TEST(AudioDownload, RefusesOtherSchemes) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x.ogg", "gopher://127.0.0.1/", "dict://127.0.0.1/"}) {
        DownloadResult got = AudioDownload::fetch(url);
        EXPECT_FALSE(got.ok) << url;
        EXPECT_TRUE(got.bytes.empty()) << url;
        EXPECT_FALSE(got.error.empty()) << url;
    }
}

TEST(AudioDownload, GivesUpOnAServerThatNeverAnswers) {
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
    DownloadResult got = AudioDownload::fetch(url, limits);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.error.find("imed out"), std::string::npos) << got.error;
    EXPECT_LT(took, std::chrono::seconds(5));

    // Asked to stop, a download ends at once.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(AudioDownload::fetch(url, {}, &cancel).ok);
    ::close(fd);
}
