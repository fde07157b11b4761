// A whole-process windowed scenario against its floors: runs a game command line in a window
// for N seconds, then the bare SDL2 floor window (floor_window) for as long at the same size
// twice: clearing its frames, and drawing every frame the quads of the game's last frame (which
// the game records at exit). Reports CPU time (user + system), peak resident memory and frame
// times of all three, with the ratios and the goals. Needs a display (the caller starts Xvfb;
// see window_bench.sh).
//
// Usage: window_scenario --floor PATH [--seconds N] [--name NAME] -- GAME [ARGS...]
// The game gets `--seconds N --frame-stats FILE --record-draws FILE` appended; `--size WxH`
// among its arguments sizes the floors' windows too (default 540x960).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Run {
    double wall = 0, cpu = 0, peakMiB = 0;
    int status = -1;
};

Run runMeasured(const std::vector<std::string>& argv) {
    Run out;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
    out.peakMiB = ru.ru_maxrss / 1024.0;
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return out;
}

// The numbers of a flat JSON object.
std::map<std::string, double> readNumbers(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    std::map<std::string, double> out;
    std::regex pair("\"([a-z_0-9]+)\":(-?[0-9.eE+-]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
        out[(*it)[1]] = std::atof((*it)[2].str().c_str());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string floorExe, name = "window";
    double seconds = 10;
    std::vector<std::string> game;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            for (int j = i + 1; j < argc; ++j) game.emplace_back(argv[j]);
            break;
        }
        if (i + 1 >= argc) break;
        if (a == "--floor") floorExe = argv[++i];
        else if (a == "--seconds") seconds = std::atof(argv[++i]);
        else if (a == "--name") name = argv[++i];
    }
    if (floorExe.empty() || game.empty()) {
        std::fprintf(stderr, "usage: window_scenario --floor PATH [--seconds N] [--name NAME] -- GAME [ARGS...]\n");
        return 64;
    }
    std::string size = "540x960";
    for (size_t i = 0; i + 1 < game.size(); ++i)
        if (game[i] == "--size") size = game[i + 1];
    std::string dir = "/tmp/vantrel-window-scenario-" + std::to_string(getpid());
    std::string gameStats = dir + "-game.json", floorStats = dir + "-floor.json", quadStats = dir + "-quads.json";
    std::string draws = dir + "-draws.txt";

    std::vector<std::string> gameArgs = game;
    gameArgs.insert(gameArgs.end(),
                    {"--seconds", std::to_string(seconds), "--frame-stats", gameStats, "--record-draws", draws});
    Run g = runMeasured(gameArgs);
    Run f = runMeasured({floorExe, "--size", size, "--seconds", std::to_string(seconds), "--stats", floorStats});
    Run q = runMeasured(
        {floorExe, "--size", size, "--seconds", std::to_string(seconds), "--stats", quadStats, "--draws", draws});
    auto gs = readNumbers(gameStats), fs = readNumbers(floorStats), qs = readNumbers(quadStats);
    for (const std::string& file : {gameStats, floorStats, quadStats, draws}) std::remove(file.c_str());
    if (g.status != 0 || f.status != 0 || q.status != 0 || gs.empty() || fs.empty() || qs.empty()) {
        std::fprintf(stderr, "%s: a run failed (game exit %d, floor exit %d, quad floor exit %d)\n", name.c_str(),
                     g.status, f.status, q.status);
        return 1;
    }
    double gameFps = gs["frames"] / seconds, floorFps = fs["frames"] / fs["seconds"];
    double quadFps = qs["frames"] / qs["seconds"];
    std::string line;
    for (size_t i = 1; i < game.size(); ++i) line += (i > 1 ? " " : "") + game[i];
    std::printf("%s: vantrel %s for %.0f s at %s\n", name.c_str(), line.c_str(), seconds, size.c_str());
    std::printf("  game : CPU %.2f s (%.0f%% of a core over %.1f s wall), peak %.1f MiB, %.1f fps, %g presented;\n"
                "         frame interval p50 %.2f ms p99 %.2f ms, frame work p50 %.2f ms p99 %.2f ms\n",
                g.cpu, 100 * g.cpu / g.wall, g.wall, g.peakMiB, gameFps, gs["presented"], gs["interval_p50"] * 1e3,
                gs["interval_p99"] * 1e3, gs["work_p50"] * 1e3, gs["work_p99"] * 1e3);
    std::printf("  clearing floor: CPU %.2f s (%.0f%% of a core over %.1f s wall), peak %.1f MiB, %.1f fps;\n"
                "         frame interval p50 %.2f ms p99 %.2f ms\n",
                f.cpu, 100 * f.cpu / f.wall, f.wall, f.peakMiB, floorFps, fs["interval_p50"] * 1e3,
                fs["interval_p99"] * 1e3);
    std::printf("  quad floor (%g draws of the game's last frame, every frame): CPU %.2f s (%.0f%% of a core), "
                "peak %.1f MiB, %.1f fps;\n         frame interval p50 %.2f ms p99 %.2f ms\n",
                qs["draws"], q.cpu, 100 * q.cpu / q.wall, q.peakMiB, quadFps, qs["interval_p50"] * 1e3,
                qs["interval_p99"] * 1e3);
    // Whole-process CPU against the floors' over the same seconds of frames; the game's also holds
    // its boot and its quit. A scene at rest is held to the clearing floor (it presents nothing
    // new), an animated one to the floor that draws its quads; memory to the bare window's.
    double ratioCpu = g.cpu / f.cpu, ratioQuads = g.cpu / q.cpu, ratioMem = g.peakMiB / f.peakMiB;
    std::printf("  ratio: CPU %.2fx the clearing floor (goal at rest <= 1.0), %.2fx the quad floor (goal animated "
                "<= 1.3);\n         peak memory %.2fx the bare window (goal <= 1.3), frame interval p99 %.2f ms "
                "(goal <= 17)\n",
                ratioCpu, ratioQuads, ratioMem, gs["interval_p99"] * 1e3);
    std::printf("{\"name\":\"%s\",\"game_cpu\":%.3f,\"game_wall\":%.3f,\"game_peak_mib\":%.1f,\"floor_cpu\":%.3f,"
                "\"floor_wall\":%.3f,\"floor_peak_mib\":%.1f,\"quad_floor_cpu\":%.3f,\"quad_floor_peak_mib\":%.1f,"
                "\"quad_floor_draws\":%g,\"cpu_ratio\":%.3f,\"quad_cpu_ratio\":%.3f,\"memory_ratio\":%.3f,"
                "\"interval_p50_ms\":%.3f,\"interval_p99_ms\":%.3f,\"work_p50_ms\":%.3f,\"work_p99_ms\":%.3f}\n",
                name.c_str(), g.cpu, g.wall, g.peakMiB, f.cpu, f.wall, f.peakMiB, q.cpu, q.peakMiB, qs["draws"],
                ratioCpu, ratioQuads, ratioMem, gs["interval_p50"] * 1e3, gs["interval_p99"] * 1e3,
                gs["work_p50"] * 1e3, gs["work_p99"] * 1e3);
    return 0;
}
