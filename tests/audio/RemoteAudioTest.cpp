// Remote audio against the real vantrel-server on a loopback port: merged requests, the disk
// cache and its lifetime, settings rows, and downloads that fail.

#ifdef VANTREL_HAVE_SERVER

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "AudioFixture.h"
#include "core/Helpers.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"
#include "server/ServerProcess.h"

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

// Checks remote clip loading end to end: SetUp fills a folder, starts a server process on it and
// records the true clip lengths, then a test asks for a path and runs frames until its callback
// has come. What happened is read from three places: the clips in Calls, the GET lines in the
// server's log, and the files under audioCache in the data folder. CacheAge plants a cache file
// before the first request, while FailedLoads asks for paths that can give no clip. Lengths tell
// the sources apart, since track and effect are different sounds. The files must be in place
// before a load asks for them, but not before the server starts.
std::string asset(const std::string& path) {
    auto file = Resources::assetPath(path);
    if (!file) throw std::runtime_error("missing asset " + path);
    return *file;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". An empty text gives 0.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Serves a folder of its own through a real server process, next to the player fixture's data
// folder where the cache lives. Keeping the two folders apart lets a test change the cached copy
// without touching the served one.
class RemoteAudio : public AudioPlayersTest {
protected:
    void SetUp() override {
        AudioPlayersTest::SetUp();
        fs::create_directories(served);
        fs::copy_file(asset("audio/music2.ogg"), served + "/track.ogg");
        fs::copy_file(asset("audio/coin8.wav"), served + "/effect.wav");
        std::ofstream(served + "/notes.txt") << "these are notes, not a sound\n";
        // Served whole by the server, but only the first part of a sound: what a body cut short
        // with no stated length gives.
        const std::string track = *FileSystem::readFile(served + "/track.ogg");
        // Keeps the first six tenths of the bytes, by integer arithmetic: 1005 bytes would leave
        // 603. The file opens with valid pages, so a check of its first bytes would not reject it.
        std::ofstream(served + "/cut.ogg", std::ios::binary) << track.substr(0, track.size() * 6 / 10);
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--db", serverDir.path() + "/server.db", "--audio-dir", served},
            serverDir.path() + "/server.log");
        base = "http://127.0.0.1:" + std::to_string(server->port());
        // The expected lengths come from decoding the local files directly, so a remote clip is
        // compared with the same decoder's result and the tolerance can be as tight as 1e-6.
        trackLength = AudioClip::fromFile(served + "/track.ogg")->length();
        effectLength = AudioClip::fromFile(served + "/effect.wav")->length();
    }
    void TearDown() override {
        // The server object goes first, while serverDir, which holds its database, log and served
        // files, still exists.
        server.reset();
        AudioPlayersTest::TearDown();
    }

    // Every callback of one request, in the order they ran.
    struct Calls {
        std::vector<std::shared_ptr<AudioClip>> clips;
    };
    // The callback keeps a reference to calls, so the Calls object must outlive the request. It
    // may already be filled when load returns, as it is for a clip that is loaded or a failure
    // that is remembered.
    void load(Calls& calls, const std::string& path) {
        RemoteAudioLoader::LoadClip([&calls](std::shared_ptr<AudioClip> clip) { calls.clips.push_back(std::move(clip)); },
                                    path);
    }
    // Loads finish while frames run, so tests wait by running frames rather than by sleeping.
    // Callers ASSERT the result because they index clips next, which would be out of range after a
    // timeout.
    bool waitFor(const std::function<bool()>& done) { return frameUntil(done, 20.0); }
    // The space and arrow after the name close the match, so asking for track.ogg does not also
    // count a longer name that begins the same way.
    int gets(const std::string& name) { return count(server->log(), "GET /audio/" + name + " ->"); }
    std::vector<std::string> cacheFiles() {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code, a folder that does not exist gives an empty list instead of an
        // exception. A failed load may never have created audioCache, and that counts as nothing
        // written.
        for (auto& e : fs::directory_iterator(dataDir.path() + "/audioCache", ec)) names.push_back(e.path().filename());
        return names;
    }
    void setAge(const std::string& file, std::chrono::hours age) {
        fs::last_write_time(file, fs::file_time_type::clock::now() - age);
    }

    // Must stay declared before served, whose initialiser calls serverDir.path(): members are
    // initialised in the order of their declaration.
    TempDir serverDir;
    std::string served = serverDir.path() + "/audio";
    std::unique_ptr<ServerProcess> server;
    std::string base;
    double trackLength = 0, effectLength = 0;
};

}  // namespace

TEST_F(RemoteAudio, TwoRequestsForOneURLMakeOneDownloadAndBothCallBackInOrder) {
    std::string url = base + "/audio/track.ogg";
    std::vector<int> order;
    std::vector<std::shared_ptr<AudioClip>> clips;
    // No frame runs between the two requests, so the second arrives while the first is still in
    // flight. The index is captured by value because i is gone by the time the callbacks run;
    // order and clips are captured by reference.
    for (int i = 1; i <= 2; ++i)
        RemoteAudioLoader::LoadClip([&, i](std::shared_ptr<AudioClip> clip) {
            order.push_back(i);
            clips.push_back(std::move(clip));
        }, url);
    EXPECT_EQ(RemoteAudioLoader::DownloadCount(), 1);
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    // Three more frames give a surplus callback the chance to show up; without them a third call
    // would go unseen.
    frames(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_NE(clips[0], nullptr);
    // Compares pointers, not contents: both requesters share one clip object.
    EXPECT_EQ(clips[0], clips[1]);
    EXPECT_NEAR(clips[0]->length(), trackLength, 1e-6);
    EXPECT_EQ(gets("track.ogg"), 1);
    // The bytes as received, under the MD5 of the URL.
    EXPECT_EQ(RemoteAudioLoader::CacheFile(url), dataDir.path() + "/audioCache/" + Helpers::MD5(url));
    EXPECT_EQ(FileSystem::readFile(RemoteAudioLoader::CacheFile(url)), FileSystem::readFile(served + "/track.ogg"));

    // Loaded once per process: a later request calls back at once, without disk or network.
    fs::remove(RemoteAudioLoader::CacheFile(url));
    Calls later;
    load(later, url);
    // No frame has run since load, so the callback must have come from inside the call. The cache
    // file was removed just before, which rules out the disk, and the unchanged DownloadCount
    // rules out the network.
    ASSERT_EQ(later.clips.size(), 1u);
    EXPECT_EQ(later.clips[0], clips[0]);
    EXPECT_EQ(RemoteAudioLoader::DownloadCount(), 1);
}

TEST_F(RemoteAudio, SettingsRowsNameAURLOrAPathOnTheGameServer) {
    // The rows are keyed by id, and load is then given that id as its path. Row 42 holds a full
    // URL and row 43 a path starting with a slash, which needs the server base set below.
    TypeDataLoader::LoadDocument(Value{{"data",
                                        {{"settings",
                                          {{"42", {{"id", 42}, {"name", "Track"}, {"value", base + "/audio/effect.wav"}}},
                                           {"43", {{"id", 43}, {"name", "Server"}, {"value", "/audio/track.ogg"}}}}}}}}
                                      .dump());
    // The base is a ws address with a trailing path, yet row 43 must still be fetched over HTTP
    // from the same port.
    RemoteAudioLoader::SetServerBase("ws://127.0.0.1:" + std::to_string(server->port()) + "/prod/");
    Calls byURL, byServerPath;
    load(byURL, "42");
    load(byServerPath, "43");
    ASSERT_TRUE(waitFor([&] { return byURL.clips.size() == 1 && byServerPath.clips.size() == 1; }));
    ASSERT_NE(byURL.clips[0], nullptr);
    ASSERT_NE(byServerPath.clips[0], nullptr);
    EXPECT_NEAR(byURL.clips[0]->length(), effectLength, 1e-6);
    EXPECT_NEAR(byServerPath.clips[0]->length(), trackLength, 1e-6);
    // The cache is named by the resolved path: the URL, or the server path whatever the port.
    EXPECT_TRUE(FileSystem::exists(dataDir.path() + "/audioCache/" + Helpers::MD5(base + "/audio/effect.wav")));
    // The key is the bare server path, without scheme, host or port, so the entry still matches
    // when the server is reached on another port.
    EXPECT_TRUE(FileSystem::exists(dataDir.path() + "/audioCache/" + Helpers::MD5("/audio/track.ogg")));
}

namespace {

struct AgeCase {
    const char* name;
    int ageHours;
    enum class Kept { Effect, NoSound, CutShort, Fifo, Sparse8GiB } kept;  // what the cache file is
    bool downloads;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.name; }

class CacheAge : public RemoteAudio, public ::testing::WithParamInterface<AgeCase> {};

}  // namespace

TEST_P(CacheAge, AFreshFileIsReadFromDiskAnOldOrDamagedOneIsDownloadedAgain) {
    const AgeCase& c = GetParam();
    std::string url = base + "/audio/track.ogg";
    // The cache folder is made by hand because nothing has been loaded yet in this test.
    fs::create_directories(dataDir.path() + "/audioCache");
    std::string file = dataDir.path() + "/audioCache/" + Helpers::MD5(url);
    // The cached copy differs from the served one, so the clip tells where it came from.
    using Kept = AgeCase::Kept;
    const std::string track = *FileSystem::readFile(served + "/track.ogg");
    // Kept::Effect is a good sound that is not the served one: a clip of effectLength came from
    // disk, one of trackLength from the server. The other kinds must be given up for a download.
    switch (c.kept) {
        case Kept::Effect: fs::copy_file(served + "/effect.wav", file); break;
        // Begins with the OGG capture pattern, so looking at the first four bytes is not enough to
        // tell that this is no sound.
        case Kept::NoSound: std::ofstream(file, std::ios::binary) << "OggS" << std::string(300, '\x01'); break;
        // The first part of a download cut short: its pages decode and play, but it is not whole.
        case Kept::CutShort: std::ofstream(file, std::ios::binary) << track.substr(0, track.size() * 6 / 10); break;
        // Opening a FIFO for reading blocks until a writer appears, and none does here. A loader
        // that simply opened the path would hang instead of downloading.
        case Kept::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); break;
        case Kept::Sparse8GiB:
            std::ofstream(file, std::ios::binary) << track;
            // Grows the file to 8589934592 bytes, with a hole after the real track, so it starts
            // as a valid sound but cannot sensibly be read whole. The shift is done in uintmax_t
            // because 8 << 30 does not fit a 32-bit int.
            fs::resize_file(file, std::uintmax_t{8} << 30);
            break;
    }
    // The FIFO keeps its creation time, which already matches the age of 0 hours in its row.
    if (c.kept != Kept::Fifo) setAge(file, std::chrono::hours(c.ageHours));

    Calls calls;
    load(calls, url);
    ASSERT_TRUE(waitFor([&] { return !calls.clips.empty(); }));
    ASSERT_NE(calls.clips[0], nullptr);
    EXPECT_EQ(gets("track.ogg"), c.downloads ? 1 : 0);
    auto age = fs::file_time_type::clock::now() - fs::last_write_time(file);
    if (c.downloads) {
        EXPECT_NEAR(calls.clips[0]->length(), trackLength, 1e-6);
        EXPECT_EQ(FileSystem::readFile(file), FileSystem::readFile(served + "/track.ogg"));
        EXPECT_LT(age, std::chrono::minutes(1)) << "rewriting renews the file's age";
    } else {
        EXPECT_NEAR(calls.clips[0]->length(), effectLength, 1e-6);
        // One hour of slack: the six-day case sets 144 hours and expects more than 143. Had
        // reading touched the file, its age would be close to zero.
        EXPECT_GT(age, std::chrono::hours(c.ageHours - 1)) << "reading leaves the file as it was";
    }
}

// Six and eight days, 144 and 192 hours, lie on either side of the cache's lifetime with the same
// good file, so age alone decides between them. The remaining rows are fresh, so there the content
// or kind of file decides.
INSTANTIATE_TEST_SUITE_P(Ages, CacheAge,
                         ::testing::Values(AgeCase{"sixDaysOld", 6 * 24, AgeCase::Kept::Effect, false},
                                           AgeCase{"eightDaysOld", 8 * 24, AgeCase::Kept::Effect, true},
                                           AgeCase{"freshButDamaged", 0, AgeCase::Kept::NoSound, true},
                                           AgeCase{"freshButCutShort", 0, AgeCase::Kept::CutShort, true},
                                           AgeCase{"aFifo", 0, AgeCase::Kept::Fifo, true},
                                           AgeCase{"sparse8GiB", 0, AgeCase::Kept::Sparse8GiB, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct FailCase {
    const char* name;
    std::string path;  // "{base}" and "{served}" are replaced
    bool downloads;    // false: refused before any request
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FailedLoads : public RemoteAudio, public ::testing::WithParamInterface<FailCase> {};

// Replaces the first occurrence and returns text without the key unchanged, so every row can pass
// through both fills whichever placeholder it has.
std::string fill(std::string text, const std::string& key, const std::string& value) {
    if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

}  // namespace

TEST_P(FailedLoads, CallEveryRequesterBackOnceWithNothingKeepNothingAndRetryAfterAMinute) {
    const FailCase& c = GetParam();
    // 16777217 bytes, one more than 16 MiB, for the overSixteenMiB row. It is written after the
    // server has started, which works because the file is there before the request.
    std::ofstream(served + "/huge.ogg", std::ios::binary) << std::string((16 << 20) + 1, 'x');
    std::string path = fill(fill(c.path, "{base}", base), "{served}", served);
    Calls first, second;
    load(first, path);
    load(second, path);
    ASSERT_TRUE(waitFor([&] { return first.clips.size() == 1 && second.clips.size() == 1; }));
    frames(5);
    // The braces build a vector of one null pointer, so this checks in one go that there was a
    // single callback and that it carried nothing.
    EXPECT_EQ(first.clips, std::vector<std::shared_ptr<AudioClip>>{nullptr});
    EXPECT_EQ(second.clips, std::vector<std::shared_ptr<AudioClip>>{nullptr});
    EXPECT_EQ(RemoteAudioLoader::DownloadCount(), c.downloads ? 1 : 0);
    EXPECT_TRUE(cacheFiles().empty()) << "nothing is written for a failed load";

    // Within a minute the failure stands without asking again; after it the path is tried again.
    Calls soon;
    load(soon, path);
    // Checked without running a frame: a remembered failure is reported from inside load, and
    // DownloadCount stays where it was.
    EXPECT_EQ(soon.clips, std::vector<std::shared_ptr<AudioClip>>{nullptr});
    EXPECT_EQ(RemoteAudioLoader::DownloadCount(), c.downloads ? 1 : 0);
    // Goes one second past the retry time. The next load is then a fresh attempt, so the count
    // rises from 1 to 2 for paths that download and stays 0 for those refused up front.
    seconds(RemoteAudioLoader::kRetryAfterSeconds + 1);
    Calls later;
    load(later, path);
    ASSERT_TRUE(waitFor([&] { return later.clips.size() == 1; }));
    EXPECT_EQ(later.clips[0], nullptr);
    EXPECT_EQ(RemoteAudioLoader::DownloadCount(), c.downloads ? 2 : 0);
}

// In refusedName the %2F is an encoded slash, so the decoded name points at the server's database
// one folder up. The fileScheme row names a file that exists, so its failure can only come from
// the scheme. The last row needs a server base, and this test sets none.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedLoads,
    ::testing::Values(FailCase{"notFound", "{base}/audio/missing.ogg", true},
                      FailCase{"notASound", "{base}/audio/notes.txt", true},
                      FailCase{"cutShort", "{base}/audio/cut.ogg", true},
                      FailCase{"overSixteenMiB", "{base}/audio/huge.ogg", true},
                      FailCase{"refusedName", "{base}/audio/..%2Fserver.db", true},
                      FailCase{"nobodyListens", "http://127.0.0.1:1/audio/track.ogg", true},
                      FailCase{"fileScheme", "file://{served}/track.ogg", false},
                      FailCase{"serverPathWithoutServer", "/audio/track.ogg", false}),
    [](const auto& info) { return std::string(info.param.name); });

#endif  // VANTREL_HAVE_SERVER
