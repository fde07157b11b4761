// The game's audio at its busiest, and remote audio over loopback.
//
// BM_BusiestMoment mixes what plays at the busiest moment of play into one device block
// (1024 stereo frames, 23 ms of sound): ten effects at once (coins, a purchase, a combo's
// rising "goodJob1" at three pitches, the blast, the hammer, a crate) and the music in the
// middle of a fade. Its floor, BM_PlainSumOfTheSameSamples, adds the same samples into a block
// with no resampling, gain or clamping: what reading the clips alone costs.
//
// BM_DownloadTrack fetches a 1 MiB track from a vantrel-server on loopback the way the loader
// does (libcurl, fresh connection); BM_CurlCommand has the curl program fetch the same file
// (its own time_total is reported as curl_ms, process start-up aside).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio/AudioBus.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/HttpDownload.h"
#include "engine/scene/Resources.h"

extern char** environ;

using namespace vantrel;

namespace {

struct Voice {
    const char* clip;
    float volume, pitch;
    int group;
};

// Ten effects and the music.
const Voice kBusiest[] = {
    {"coin8", 0.25f, 1.0f, AudioMixer::SFXGroup},        {"coin8", 0.25f, 1.0f, AudioMixer::SFXGroup},
    {"coin8", 0.25f, 1.0f, AudioMixer::SFXGroup},        {"cashRegister", 1.0f, 1.0f, AudioMixer::SFXGroup},
    {"goodJob1", 1.0f, 1.25f, AudioMixer::SFXGroup},     {"goodJob1", 1.0f, 1.3f, AudioMixer::SFXGroup},
    {"goodJob1", 1.0f, 1.35f, AudioMixer::SFXGroup},     {"explode", 1.0f, 1.0f, AudioMixer::SFXGroup},
    {"ping2", 1.0f, 1.0f, AudioMixer::SFXGroup},         {"smack2", 1.0f, 1.0f, AudioMixer::SFXGroup},
    {"music1", 0.55f, 1.0f, AudioMixer::MusicGroup},
};

constexpr int kFrames = AudioEngine::deviceBufferFrames;

void BM_BusiestMoment(benchmark::State& state) {
    AudioEngine::reset();
    AudioEngine& engine = AudioEngine::instance();
    engine.setClock(AudioEngine::Clock::Samples);
    AudioMixer& mixer = GameMixer::setUp();
    std::vector<std::shared_ptr<AudioVoice>> voices;
    for (const Voice& v : kBusiest) {
        auto clip = AudioClip::load(v.clip);
        if (!clip) return state.SkipWithError("the synthesised sounds are missing");
        voices.push_back(engine.start(clip, v.volume, v.pitch, true, v.group));
    }
    std::vector<float> block(kFrames * AudioEngine::channels);
    float fade = -6.0f;
    for (auto _ : state) {
        // Mid-fade: the music's gain moves in every block.
        fade = fade < -6.5f ? -6.0f : -7.0f;
        mixer.setFloat(GameMixer::kMusicFade, fade);
        engine.mix(block.data(), kFrames);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["voices"] = static_cast<double>(voices.size());
    for (auto& v : voices) engine.stop(*v);
    AudioEngine::reset();
}
BENCHMARK(BM_BusiestMoment)->Unit(benchmark::kMicrosecond);

void BM_PlainSumOfTheSameSamples(benchmark::State& state) {
    struct Read {
        std::shared_ptr<AudioClip> clip;
        int64_t at = 0;
    };
    std::vector<Read> reads;
    for (const Voice& v : kBusiest) {
        auto clip = AudioClip::load(v.clip);
        if (!clip) return state.SkipWithError("the synthesised sounds are missing");
        reads.push_back({clip});
    }
    std::vector<float> block(kFrames * AudioEngine::channels);
    for (auto _ : state) {
        std::fill(block.begin(), block.end(), 0.0f);
        for (Read& r : reads) {
            const float* s = r.clip->samples().data();
            int channels = r.clip->channels();
            int64_t count = r.clip->frameCount();
            // In runs up to the clip's end, so that the loop is a straight sum.
            for (int f = 0; f < kFrames;) {
                int run = static_cast<int>(std::min<int64_t>(kFrames - f, count - r.at));
                const float* in = s + r.at * channels;
                float* out = block.data() + f * 2;
                for (int i = 0; i < run; ++i) {
                    out[i * 2] += in[i * channels];
                    out[i * 2 + 1] += in[i * channels + channels - 1];
                }
                f += run;
                r.at = (r.at + run) % count;
            }
        }
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_PlainSumOfTheSameSamples)->Unit(benchmark::kMicrosecond);

#ifdef VANTREL_SERVER_EXE

// A vantrel-server on a free loopback port serving a folder with one 1 MiB track.
class LoopbackServer {
public:
    LoopbackServer() {
        _dir = std::filesystem::temp_directory_path() / ("vantrel-bench-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "audio");
        std::string bytes;
        for (const char* name : {"audio/music1.ogg", "audio/music2.ogg", "audio/music1.ogg"})
            if (auto file = Resources::assetPath(name))
                if (auto data = FileSystem::readFile(*file)) bytes += *data;
        bytes.resize(kTrackBytes, '\0');
        FileSystem::writeFileAtomic((_dir / "audio/track.ogg").string(), bytes);

        std::string out = (_dir / "out.txt").string();
        std::vector<std::string> args{VANTREL_SERVER_EXE, "--listen", "127.0.0.1:0", "--db", (_dir / "db").string(),
                                      "--audio-dir", (_dir / "audio").string(), "--log-level", "warn"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 200 && _pid > 0 && _port == 0; ++i) {
            ::usleep(10000);
            auto text = FileSystem::readFile(out).value_or("");
            if (auto at = text.find("listening on 127.0.0.1:"); at != std::string::npos)
                _port = std::stoi(text.substr(at + 23));
        }
    }
    ~LoopbackServer() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/audio/track.ogg"; }
    bool ok() const { return _port != 0; }

    static constexpr size_t kTrackBytes = size_t{1} << 20;

private:
    std::filesystem::path _dir;
    pid_t _pid = -1;
    int _port = 0;
};

LoopbackServer& server() {
    static LoopbackServer s;
    return s;
}

void BM_DownloadTrack(benchmark::State& state) {
    if (!server().ok()) return state.SkipWithError("vantrel-server did not start");
    std::string url = server().url();
    for (auto _ : state) {
        DownloadResult got = HttpDownload::fetch(url);
        if (!got.ok || got.bytes.size() != LoopbackServer::kTrackBytes) return state.SkipWithError(got.error.c_str());
        benchmark::DoNotOptimize(got.bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LoopbackServer::kTrackBytes));
}
BENCHMARK(BM_DownloadTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlCommand(benchmark::State& state) {
    if (!server().ok()) return state.SkipWithError("vantrel-server did not start");
    std::string command = "curl -s -o /dev/null -w '%{time_total}' " + server().url();
    double curlSeconds = 0;
    for (auto _ : state) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
        char text[64] = {0};
        if (!pipe || !std::fgets(text, sizeof text, pipe.get())) return state.SkipWithError("curl did not run");
        curlSeconds += std::atof(text);
    }
    state.counters["curl_ms"] = curlSeconds * 1000 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LoopbackServer::kTrackBytes));
}
BENCHMARK(BM_CurlCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

}  // namespace

BENCHMARK_MAIN();
