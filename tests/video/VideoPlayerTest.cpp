// The video player on the clips the build renders: every frame decoded at its size, frames
// paced by the game clock, looping, standing still while hidden, the prepared event, and the
// still picture with one log line for files that cannot be played.

#ifdef VANTREL_VIDEO_DIR

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "engine/paint/SpriteTexture.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "support/TestSupport.h"
#ifdef VANTREL_HAVE_SERVER
#include "server/ServerProcess.h"
#endif

using namespace vantrel;
using namespace vantrel::test;
namespace fs = std::filesystem;

namespace {

const std::string kPromo = std::string(VANTREL_VIDEO_DIR) + "/promo.webm";
const std::string kFixtures = VANTREL_VIDEO_FIXTURES;
constexpr int kPromoFrames = 90;  // 3 seconds at 30 a second (tools/promoclip/CMakeLists.txt)

// Throws when the file is missing, so the test ends with its name instead of going on with an
// empty string that later checks would blame on the decoder.
std::string bytesOf(const std::string& file) {
    auto read = FileSystem::readFile(file);
    if (!read) throw std::runtime_error("missing " + file);
    return *read;
}

// Decodes until next() gives anything but a frame, so the end of the clip and a decoding error
// both end the loop; the empty error text checked afterwards tells them apart. Times are appended
// to what the caller passes in, and `seen` keeps the size of the last frame alone.
long countFrames(VideoDecoder& decoder, glm::ivec2 size, glm::ivec2& seen, std::vector<double>& times) {
    VideoFrame frame;
    std::string error;
    long n = 0;
    while (decoder.next(frame, size, error) == VideoDecoder::Result::Frame) {
        ++n;
        seen = {frame.width, frame.height};
        times.push_back(frame.time);
        // Four bytes a pixel and no padding between rows: 540 x 300 must give 648000 bytes. The
        // cast comes first so that the whole product is computed as size_t.
        EXPECT_EQ(frame.rgba.size(), static_cast<size_t>(frame.width) * frame.height * 4);
    }
    EXPECT_EQ(error, "");
    return n;
}

// Puts one overlay canvas in the scene and counts what the players announce. The counters and
// `image` are shared by all players of a test: makePlayer() points `image` at the newest one, and
// a test that makes several sets the counters back to 0 itself.
class VideoTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = scene().createUIObject("Canvas");
        root->addComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;
        canvas = &root->transform();
        // 8 x 8 pixels of 4 bytes are the 256 bytes given here. The tests compare this sprite by
        // identity, so its content does not matter.
        still = Sprite::create(std::make_shared<SpriteTexture>(8, 8, std::vector<uint8_t>(256, 200)));
    }

    // A player beside an image of `size` canvas units (pixels: the canvas has no scaler).
    VideoPlayer* makePlayer(const std::string& file, glm::vec2 size = {540, 300}) {
        GameObject* go = scene().createUIObject("Video", canvas);
        go->rectTransform()->sizeDelta = size;
        image = go->addComponent<Image>();
        auto* player = go->addComponent<VideoPlayer>();
        player->setStillPicture(still);
        player->setFile(file);
        // The handlers are attached before the caller can ask for prepare() or play(), so no event
        // is missed. The thread is noted here, inside the handler, because that is the thread the
        // event was raised on.
        player->prepareCompleted += [this] {
            ++prepared;
            preparedOn = std::this_thread::get_id();
        };
        player->onFailed += [this](const std::string&) { ++failures; };
        return player;
    }

    // One game frame at a time, each after the worker has the next frame ready, so the clock
    // never waits on the decoder.
    bool stepUntil(VideoPlayer* player, const std::function<bool()>& done, int maxFrames = 2000) {
        // The condition is tested before a frame is run, so one that already holds costs no frame
        // and the clock stays where it was.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            player->waitForDecoder();
            frames(1);
        }
        // Asked once more, because the last permitted frame may be the one that met the condition.
        return done();
    }

    // The parent of the players' objects, owned by the scene.
    Transform* canvas = nullptr;
    // The image beside the player made last; it is gone once a test destroys that player's object.
    Image* image = nullptr;
    SpritePtr still;
    int prepared = 0;
    int failures = 0;
    // The thread that raised the latest prepared event, for comparison with the test's own.
    std::thread::id preparedOn;
};

}  // namespace

// Runs each clip through one decoder twice, first at its own size and then, after a rewind, at
// half of it. The frame count must be the same both times, so a rewind that lost or repeated a
// frame would show.
TEST(VideoDecoder, ReadsEveryFrameOfTheGeneratedClipsAtTheAskedSize) {
    struct Case {
        std::string file;
        glm::ivec2 size;
        long frames;
        double fps;
        const char* codec;
    } cases[] = {
        {kPromo, {540, 300}, kPromoFrames, 30, "vp8"},
        {kFixtures + "/small_vp8.webm", {64, 36}, 5, 10, "vp8"},
        {kFixtures + "/small_vp9.webm", {64, 36}, 5, 10, "vp9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        VideoDecoder decoder;
        std::string error;
        // The decoder reads from bytes in memory, handed over as a shared pointer to constant
        // data, so this test involves no file access by the decoder.
        ASSERT_TRUE(decoder.open(std::make_shared<const std::string>(bytesOf(c.file)), error)) << error;
        EXPECT_EQ(decoder.info().width, c.size.x);
        EXPECT_EQ(decoder.info().height, c.size.y);
        EXPECT_EQ(decoder.info().codec, c.codec);
        EXPECT_DOUBLE_EQ(decoder.info().frameRate, c.fps);
        glm::ivec2 seen{0};
        std::vector<double> times;
        // A size of {0, 0} asks for no conversion: the frames come out at the clip's own size, as
        // the next check confirms.
        EXPECT_EQ(countFrames(decoder, {0, 0}, seen, times), c.frames);
        EXPECT_EQ(seen, c.size);
        ASSERT_EQ(times.size(), static_cast<size_t>(c.frames));
        EXPECT_DOUBLE_EQ(times.front(), 0.0);
        // A frame's time is when it begins, so the last one lies one frame before the end: 89 / 30
        // = 2.967 s for the promo and 4 / 10 = 0.4 s for the small clips. The tolerance leaves
        // room for times kept in whole milliseconds.
        EXPECT_NEAR(times.back(), (c.frames - 1) / c.fps, 1e-3);
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));

        // Again from the start, converted to half the size.
        ASSERT_TRUE(decoder.rewind(error)) << error;
        times.clear();
        EXPECT_EQ(countFrames(decoder, c.size / 2, seen, times), c.frames);
        EXPECT_EQ(seen, c.size / 2);
    }
}

// Preparing is asynchronous: the worker decodes, and a later game frame puts the first picture up
// and raises the event. Handlers touch scene objects, which is why the thread matters.
TEST_F(VideoTest, PrepareCompletesOnceOnTheMainThreadWithTheFirstFrameShown) {
    VideoPlayer* player = makePlayer(kPromo);
    player->prepare();
    EXPECT_EQ(prepared, 0) << "raised from a later update, never inside prepare()";
    ASSERT_TRUE(stepUntil(player, [&] { return prepared > 0; }));
    EXPECT_EQ(preparedOn, std::this_thread::get_id());
    EXPECT_TRUE(player->isPrepared());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->videoSize(), glm::ivec2(540, 300));
    EXPECT_DOUBLE_EQ(player->frameRate(), 30);
    ASSERT_TRUE(image->sprite);
    // The image holds the very sprite the player reports, not a copy and no longer the still
    // picture.
    EXPECT_EQ(image->sprite, player->currentFrame());
    EXPECT_EQ(image->sprite->pixelSize(), glm::vec2(540, 300));

    player->prepare();  // already prepared: nothing more
    frames(30);
    EXPECT_EQ(prepared, 1);
    // Showing the first frame on preparation already counts as 1, which the frame totals in the
    // other tests build on.
    EXPECT_EQ(player->framesShown(), 1) << "not playing: the first frame stays";
    EXPECT_EQ(failures, 0);
}

TEST_F(VideoTest, FramesFollowTheGameClockAndLoop) {
    VideoPlayer* player = makePlayer(kPromo);
    player->play();  // prepares first
    ASSERT_TRUE(stepUntil(player, [&] { return player->isPlaying(); }));
    // Taken on the game frame in which playing began, so the time spent preparing does not count
    // towards the three seconds measured below.
    double start = Time::time();
    ASSERT_TRUE(stepUntil(player, [&] { return player->loopsCompleted() == 1; }));
    // Every frame of the first pass once, then the first of the second, three seconds later.
    EXPECT_EQ(player->framesShown(), kPromoFrames + 1);
    // 90 frames at 30 a second last 3 s. The start and the loop are each noticed at a game frame,
    // hence a tolerance of two steps of 1/60 s.
    EXPECT_NEAR(Time::time() - start, 3.0, 2.0 / 60);
    // The time starts over with the loop instead of running on past 3 s: it is still within the
    // first frame of the second pass.
    EXPECT_LT(player->time(), 1.0 / 30);
    EXPECT_EQ(prepared, 1) << "a loop is no new preparation";

    // Converted at the size it is shown at.
    image->rectTransform()->sizeDelta = {270, 150};
    ASSERT_TRUE(stepUntil(player, [&] { return player->currentFrame()->pixelSize() == glm::vec2(270, 150); }, 60));
    // Fitted into a square that keeps its shape: the fitted size, not the square.
    image->preserveAspect = true;
    image->rectTransform()->sizeDelta = {400, 400};
    // The clip is 540 x 300, so the width fills the 400 units first and the height becomes 400 *
    // 300 / 540 = 222.2, cut to 222 whole pixels.
    ASSERT_TRUE(stepUntil(player, [&] { return player->currentFrame()->pixelSize() == glm::vec2(400, 222); }, 60));

    // Stopped: back on the first frame, still prepared, and nothing more is announced.
    long shown = player->framesShown();
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    // Going back to the first frame is a new showing, so the count rises by exactly one; the 30
    // further frames below must not raise it again.
    ASSERT_TRUE(stepUntil(player, [&] { return player->framesShown() == shown + 1; }, 60));
    frames(30);
    EXPECT_EQ(player->framesShown(), shown + 1);
    EXPECT_EQ(player->time(), 0.0);
    EXPECT_TRUE(player->isPrepared());
    EXPECT_EQ(prepared, 1);
}

TEST_F(VideoTest, AVideoThatDoesNotLoopStopsOnItsLastFrame) {
    VideoPlayer* player = makePlayer(kFixtures + "/small_vp8.webm", {64, 36});
    player->isLooping = false;
    player->play();
    // Both halves are needed: before the preparation is done the player may not be playing either,
    // and the wait could end without a single frame shown.
    ASSERT_TRUE(stepUntil(player, [&] { return player->isPrepared() && !player->isPlaying(); }));
    // All five frames were shown once and the last one stays. Ending without a loop is not counted
    // as a completed loop.
    EXPECT_EQ(player->framesShown(), 5);
    EXPECT_EQ(player->loopsCompleted(), 0);
    frames(60);
    EXPECT_EQ(player->framesShown(), 5);
    player->play();  // from the start again
    // The count runs on across plays: 5 from the first pass and 5 from the second, the first frame
    // included again.
    ASSERT_TRUE(stepUntil(player, [&] { return player->framesShown() == 10; }));
    EXPECT_FALSE(player->failed());
}

TEST_F(VideoTest, HiddenItStandsStillAndGoesOnWhenShownAgain) {
    VideoPlayer* player = makePlayer(kPromo);
    player->play();
    // Hides the video in the middle of the clip, where a restart from the beginning could not pass
    // for a standstill.
    ASSERT_TRUE(stepUntil(player, [&] { return player->time() >= 1.0; }));
    double at = player->time();
    long shown = player->framesShown();
    player->gameObject().setActive(false);
    // Nobody called stop(): being inactive alone makes the player report that it is not playing.
    EXPECT_FALSE(player->isPlaying());
    frames(120);
    EXPECT_EQ(player->time(), at);
    EXPECT_EQ(player->framesShown(), shown);

    player->gameObject().setActive(true);
    // Checked before any frame has run: activating the object resumes playing at once, without
    // another play().
    EXPECT_TRUE(player->isPlaying());
    // The clock was hidden for 120 frames, but the time goes on from `at`. Half a second after
    // about 1.0 is still well short of the 3 s where the loop would set the time back.
    ASSERT_TRUE(stepUntil(player, [&] { return player->time() >= at + 0.5; }, 60));
    EXPECT_GT(player->framesShown(), shown);
    EXPECT_EQ(prepared, 1);
}

TEST_F(VideoTest, UnderAStoppedGameClockOnlyAnUnscaledVideoGoesOn) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        // The time scale is global and the previous pass left it at 0. The clock has to run while
        // the player prepares and starts, so that both passes are stopped from the same state.
        Time::setTimeScale(1);
        VideoPlayer* player = makePlayer(kPromo);
        player->useUnscaledTime = unscaled;
        player->play();
        ASSERT_TRUE(stepUntil(player, [&] { return player->isPlaying(); }));
        Time::setTimeScale(0);  // a full-screen ad over the game
        double at = player->time();
        // Exactly 60 frames, with no condition to end them early, since in the first pass the
        // expected result is that nothing moves.
        for (int i = 0; i < 60; ++i) {
            player->waitForDecoder();
            frames(1);
        }
        // The 60 frames are about one second of real time steps; 0.9 leaves room for the frame the
        // video currently stands on.
        if (unscaled) EXPECT_GT(player->time(), at + 0.9);
        else EXPECT_EQ(player->time(), at);
        // Takes the player away, with one frame for the scene to carry it out, so that the second
        // pass runs with its own player alone.
        scene().destroy(&player->gameObject());
        frames(1);
    }
    Time::setTimeScale(1);
}

TEST_F(VideoTest, TheShownFrameReachesTheScreen) {
    // The screen, the clip and the image all measure 540 x 300, so one frame pixel covers one
    // screen pixel and colours can be compared without scaling between them.
    backend().setScreenSize({540, 300});
    VideoPlayer* player = makePlayer(kPromo);
    image->rectTransform()->anchorMin = {0, 0};
    image->rectTransform()->anchorMax = {1, 1};
    // With the anchors at opposite corners of the canvas, a size delta of zero makes the image
    // fill it exactly.
    image->rectTransform()->sizeDelta = {0, 0};
    player->play();
    OffscreenRenderer screen({540, 300});
    ASSERT_TRUE(stepUntil(player, [&] { return player->isPlaying(); }));
    screen.render(scene());
    uint64_t first = screen.pixelHash();
    ASSERT_TRUE(stepUntil(player, [&] { return player->time() >= 1.5; }));
    screen.render(scene());
    EXPECT_NE(screen.pixelHash(), first) << "a replaced frame is uploaded again";
    // The middle pixel on screen is the frame's.
    const SpriteTexture& frame = *player->currentFrame()->texture();
    std::vector<uint8_t> shown = screen.pixels();
    // Row 150, column 270 in rows of 540 pixels: (150 * 540 + 270) * 4 = 325080 is the offset of
    // the pixel's red byte.
    size_t at = (150 * 540 + 270) * 4;
    glm::vec4 want = frame.pixel(270, 150) * 255.0f;
    // Compares red, green and blue within 3 of 255 levels, which allows for rounding on the way
    // through the renderer. Alpha is left out.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[at + c], want[c], 3) << c;
}

TEST_F(VideoTest, FilesThatCannotBePlayedShowTheStillPictureAndLogOneLine) {
    const std::string bytes = bytesOf(kPromo);
    const std::string dir = dataDir.path();
    // Returns the path it wrote, so the table below can create a file and name it in one
    // expression.
    auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
        return dir + "/" + name;
    };
    std::string damaged = bytes;
    // Over a cluster's header: the reader skips to the next cluster, and frames are missing.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 4000; ++i) damaged[i] = static_cast<char>(i * 37);
    // Starts as the intact promo and is only made longer, so the size is the one thing wrong with
    // it.
    std::string huge = write("huge.webm", bytes);
    fs::resize_file(huge, VideoPlayer::kMaxFileBytes + 1);  // sparse: no 64 MiB written
    // Read, a FIFO would wait for a writer for ever.
    const std::string fifo = dir + "/fifo.webm";
    // The pipe has no writer, so the player must look at the kind of file before it opens it for
    // reading.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string file;
        const char* why;
    } cases[] = {
        {write("truncated.webm", bytes.substr(0, bytes.size() * 45 / 100)), "truncated"},
        {write("damaged.webm", damaged), "damaged"},
        {write("header.webm", std::string(64, '\x1a') + bytes.substr(64)), "not a video"},
        {write("notes.webm", "these are notes, not a video\n"), "not a video"},
        {write("empty.webm", ""), "empty"},
        {kFixtures + "/wide.webm", "4112 x 32"},
        {huge, "over 64 MiB"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir + "/missing.webm", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prepared = failures = 0;
        LogCapture logs;
        VideoPlayer* player = makePlayer(c.file);
        player->play();
        // The limit of 400 game frames turns a player that never reports its failure into a failed
        // check instead of a hang.
        ASSERT_TRUE(stepUntil(player, [&] { return player->failed(); }, 400));
        frames(10);
        // Holds for the truncated and the damaged clip too, whose first frames are intact: the
        // fault has to be found before the player announces that it is prepared.
        EXPECT_EQ(prepared, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(player->isPrepared());
        EXPECT_EQ(image->sprite, still);
        EXPECT_NE(player->error().find(c.why), std::string::npos) << player->error();
        EXPECT_EQ(logs.count(c.file), 1);
        // Together with the count above, this says that the one line naming the file is a warning:
        // a second line of any other kind would break the first check.
        EXPECT_EQ(logs.count(c.file, LogType::Warning), 1);
        scene().destroy(&player->gameObject());
        frames(1);
    }
}

#ifdef VANTREL_HAVE_SERVER

// Follows one video through four loads: fetched, missing on the server, kept but damaged, and kept
// with the server gone. The order matters, as the later loads rely on the copy and the request
// count left by the first.
TEST_F(VideoTest, DownloadsFromTheServerOnceAndThenPlaysTheKeptCopy) {
    TempDir serverDir;
    auto server = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--db", serverDir.path() + "/server.db", "--video-dir", VANTREL_VIDEO_DIR},
        serverDir.path() + "/server.log");
    // The base is a web socket address with a path of its own, yet the server logs plain GET
    // requests for /video/...: host and port are taken from it, and neither scheme nor /prod/ is
    // carried over.
    VideoPlayer::SetServerBase("ws://127.0.0.1:" + std::to_string(server->port()) + "/prod/");
    // Counts requests in the server's own log, which shows whether the network was used, whatever
    // the player says about it.
    auto gets = [&](const std::string& name) {
        std::string log = server->log(), what = "GET /video/" + name + " ->";
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    auto load = [&](const std::string& path) {
        VideoPlayer* player = makePlayer("");
        player->setUrl(path);
        player->prepare();
        // A failure ends the wait as well, so a load that fails is reported by the caller's
        // checks, with the player's error, instead of running into the limit.
        EXPECT_TRUE(frameUntil([&] { return player->isPrepared() || player->failed(); }, 20));
        return player;
    };
    LogCapture logs;
    prepared = 0;
    VideoPlayer* first = load("/video/promo.webm");
    EXPECT_TRUE(first->isPrepared()) << first->error();
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(first->videoSize(), glm::ivec2(540, 300));
    EXPECT_TRUE(logs.contains("(download)"));
    EXPECT_EQ(gets("promo.webm"), 1);
    auto kept = FileSystem::readFile(VideoPlayer::CacheFile("/video/promo.webm"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, bytesOf(kPromo));
    // The name is the MD5 of the path as given to setUrl(), without host or port, so the copy is
    // found again when the server's address changes.
    EXPECT_EQ(VideoPlayer::CacheFile("/video/promo.webm"), dataDir.path() + "/videoCache/" +
                                                               DownloadCache::md5Hex("/video/promo.webm"));

    prepared = failures = 0;
    logs.clear();
    VideoPlayer* missing = load("/video/missing.webm");
    EXPECT_TRUE(missing->failed());
    EXPECT_NE(missing->error().find("HTTP 404"), std::string::npos) << missing->error();
    EXPECT_EQ(logs.count("/video/missing.webm", LogType::Warning), 1);
    EXPECT_EQ(image->sprite, still);
    EXPECT_FALSE(fs::exists(VideoPlayer::CacheFile("/video/missing.webm"))) << "nothing kept for a failure";

    // A kept copy that is damaged is downloaded again and kept anew.
    std::ofstream(VideoPlayer::CacheFile("/video/promo.webm"), std::ios::binary) << "not a video any more";
    prepared = 0;
    logs.clear();
    VideoPlayer* redone = load("/video/promo.webm");
    EXPECT_TRUE(redone->isPrepared()) << redone->error();
    EXPECT_TRUE(logs.contains("(download)"));
    // One more request than after the first load: the damaged copy was noticed and fetched again
    // instead of ending in a failure.
    EXPECT_EQ(gets("promo.webm"), 2);
    EXPECT_EQ(*FileSystem::readFile(VideoPlayer::CacheFile("/video/promo.webm")), bytesOf(kPromo));

    // With the server gone, the kept copy plays.
    server->terminate();
    prepared = 0;
    logs.clear();
    VideoPlayer* again = load("/video/promo.webm");
    EXPECT_TRUE(again->isPrepared()) << again->error();
    EXPECT_TRUE(logs.contains("(cache)"));
}

#endif
#endif
