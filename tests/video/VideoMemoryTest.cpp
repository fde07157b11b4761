// A hostile promotion video from the server: a body of a few hundred kilobytes that a reader the
// game never needs would inflate to hundreds of megabytes while probing it. The player opens only
// the containers the game plays, so its peak memory stays small. The player runs in a child
// process (this test executable again, for one test) so the peak measured is that of the video
// work alone, not of the other tests.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoStream.h"
#include "support/TestSupport.h"

#ifdef VANTREL_HAVE_SERVER
#include "server/ServerProcess.h"
#endif

extern char** environ;

using namespace vantrel;

namespace {

const char* const kUrlVariable = "VANTREL_VIDEO_MEMORY_URL";

void appendBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    appendBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                     static_cast<uInt>(body.size()))));
}

// A PNG picture of side x side RGB pixels, all black: its compressed rows are tiny, and an image
// reader allocates and fills the whole picture (3 bytes a pixel) to learn what the stream is.
std::string blackPicture(uint32_t side) {
    std::string header;
    appendBigEndian(header, side);
    appendBigEndian(header, side);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
    const std::string row(1 + std::size_t{side} * 3, '\0');
    z_stream z{};
    deflateInit(&z, 9);
    std::string packed;
    char out[1 << 16];
    for (uint32_t y = 0; y <= side; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = y < side ? static_cast<uInt>(row.size()) : 0;
        int flush = y < side ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            packed.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace

// Run only as the child of the test below (disabled, so a normal run leaves it out): opens the
// URL as the promotion panel would and says how it went.
TEST(VideoMemory, DISABLED_ChildOpensTheServedVideo) {
    const char* url = std::getenv(kUrlVariable);
    ASSERT_NE(url, nullptr) << "the child half of HostileBodiesStayFarBelow150MB";
    VideoSource source;
    source.url = url;
    source.maxBytes = VideoPlayer::kMaxFileBytes;
    VideoStream stream(source, {540, 300}, false, 3);
    stream.waitForFrame(60);
    std::printf("child: %s %s\n", stream.status() == VideoStream::Status::Ready ? "ready" : "failed",
                stream.error().c_str());
}

#ifdef VANTREL_HAVE_SERVER

TEST(VideoMemory, HostileBodiesStayFarBelow150MB) {
    test::TempDir served;
    const std::string bomb = blackPicture(8192);  // about 200 KB, 192 MiB of pixels
    ASSERT_LT(bomb.size(), 400u * 1024);
    std::ofstream(served.path() + "/bomb.webm", std::ios::binary) << bomb;
    std::ifstream promo(std::string(VANTREL_VIDEO_DIR) + "/promo.webm", std::ios::binary);
    std::ofstream(served.path() + "/promo.webm", std::ios::binary) << promo.rdbuf();
    test::ServerProcess server({"--db", served.path() + "/server.db", "--video-dir", served.path()},
                               served.path() + "/server.log");

    struct Case {
        const char* name;
        bool plays;
    };
    for (const Case& c : {Case{"promo.webm", true}, Case{"bomb.webm", false}}) {
        SCOPED_TRACE(c.name);
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/video/" + c.name;
        const std::string variable = std::string(kUrlVariable) + "=" + url;
        const std::string output = served.path() + "/child.txt";
        std::string filter = "--gtest_filter=VideoMemory.DISABLED_ChildOpensTheServedVideo";
        std::string disabled = "--gtest_also_run_disabled_tests";
        std::vector<char*> argv{const_cast<char*>("/proc/self/exe"), filter.data(), disabled.data(), nullptr};
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(const_cast<char*>(variable.c_str()));
        env.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", &files, nullptr, argv.data(), env.data()), 0);
        posix_spawn_file_actions_destroy(&files);
        int status = 0;
        rusage usage{};
        ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::ifstream in(output);
        std::string said((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(said.find(c.plays ? "child: ready" : "child: failed not a video file"), std::string::npos) << said;
        const long peakMiB = usage.ru_maxrss / 1024;  // kilobytes on Linux
        std::printf("%s: peak %ld MiB\n", c.name, peakMiB);
        EXPECT_LT(peakMiB, 150);
    }
}

#endif
