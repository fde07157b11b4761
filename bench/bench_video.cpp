// The video player's costs on the promotion clip the build renders (540 x 300, VP8):
//
//   BM_VideoFrame        decoding and converting one frame to RGBA at its size   goal <= 2 ms
//   BM_VideoFrameFloor   its floor: libavcodec alone decoding the same packets (demuxed
//                        beforehand, no conversion)
//   BM_MainScreen        one frame of the real main screen (headless boot, 540 x 960, drawn
//                        offscreen)
//   BM_MainScreenVideo   the same with the clip playing in an image over it: a VideoPlayer at
//                        540 x 300 pixels; goal within 1 ms of BM_MainScreen
//
// The decoder's worker runs on its own thread; the main-screen figures wait for its next frame
// outside the timing, so every game frame that is due a new picture uploads one.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "MainScreenBoot.h"
#include "engine/Engine.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "screens/main/UIMain.h"

using namespace vantrel;

namespace {

const std::string kClip = std::string(VANTREL_VIDEO_DIR) + "/promo.webm";

std::shared_ptr<const std::string> clipBytes() {
    static auto bytes = std::make_shared<const std::string>(FileSystem::readFile(kClip).value_or(""));
    return bytes;
}

}  // namespace

static void BM_VideoFrame(benchmark::State& state) {
    VideoDecoder decoder;
    std::string error;
    if (!decoder.open(clipBytes(), error)) return state.SkipWithError(error.c_str());
    VideoFrame frame;
    for (auto _ : state) {
        if (decoder.next(frame, {540, 300}, error) != VideoDecoder::Result::Frame) {
            state.PauseTiming();
            decoder.rewind(error);
            state.ResumeTiming();
            decoder.next(frame, {540, 300}, error);
        }
        benchmark::DoNotOptimize(frame.rgba.data());
    }
    state.counters["width"] = frame.width;
}
BENCHMARK(BM_VideoFrame)->Unit(benchmark::kMillisecond);

static void BM_VideoFrameFloor(benchmark::State& state) {
    // Every packet of the clip in memory, read with libavformat before timing.
    std::vector<AVPacket*> packets;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, kClip.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0)
        return state.SkipWithError("cannot open the clip");
    const AVCodec* codec = nullptr;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    for (AVPacket* p = av_packet_alloc(); av_read_frame(format, p) >= 0; p = av_packet_alloc()) {
        if (p->stream_index == stream) packets.push_back(p);
        else av_packet_free(&p);
    }
    AVFrame* frame = av_frame_alloc();
    size_t next = 0;
    for (auto _ : state) {
        if (next == packets.size()) {
            state.PauseTiming();
            avcodec_flush_buffers(ctx);
            next = 0;
            state.ResumeTiming();
        }
        avcodec_send_packet(ctx, packets[next++]);
        avcodec_receive_frame(ctx, frame);
        benchmark::DoNotOptimize(frame->data[0]);
    }
    state.counters["packets"] = static_cast<double>(packets.size());
    av_frame_free(&frame);
    for (AVPacket*& p : packets) av_packet_free(&p);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
}
BENCHMARK(BM_VideoFrameFloor)->Unit(benchmark::kMillisecond);

namespace {

// The game booted headless once, its main screen up, and a video image over the main screen
// (inactive until a benchmark shows it).
VideoPlayer* mainScreenWithVideo() {
    static VideoPlayer* player = nullptr;
    if (player) return player;
    static AppOptions options = bench::offlineOptions("vantrel-bench-video");
    options.timeZone = bench::kNoPromptZone;
    UIMain* main = bench::bootMainScreen(options);
    Engine& engine = Engine::instance();
    engine.runFor(3.0);
    if (!main) return nullptr;

    // A canvas of its own over everything, one unit a pixel, the image 540 x 300 at the top.
    GameObject* root = engine.scene().createUIObject("VideoBench");
    auto* canvas = root->addComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 100;
    GameObject* go = engine.scene().createUIObject("Video", &root->transform());
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
    rt->pivot = {0.5f, 1.0f};
    rt->sizeDelta = {540, 300};
    go->addComponent<Image>();
    player = go->addComponent<VideoPlayer>();
    player->setFile(kClip);
    player->play();
    for (int i = 0; i < 600 && !player->isPlaying(); ++i) {
        player->waitForDecoder(1.0);
        engine.step();
    }
    root->setActive(false);
    return player;
}

void mainScreenFrames(benchmark::State& state, bool video) {
    VideoPlayer* player = mainScreenWithVideo();
    if (!player || !player->isPrepared()) return state.SkipWithError("no main screen or no video");
    player->transform().parent()->gameObject().setActive(video);
    bench::videoFrames(state, *player, video);
    player->transform().parent()->gameObject().setActive(false);
}

}  // namespace

static void BM_MainScreen(benchmark::State& state) { mainScreenFrames(state, false); }
BENCHMARK(BM_MainScreen)->Unit(benchmark::kMillisecond);

static void BM_MainScreenVideo(benchmark::State& state) { mainScreenFrames(state, true); }
BENCHMARK(BM_MainScreenVideo)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
