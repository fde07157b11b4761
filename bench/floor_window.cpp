// The floor of the windowed benchmarks: a bare SDL2 window that presents cleared frames with
// SDL's accelerated renderer and vsync, held to 60 frames a second on a fixed timeline when
// presenting returns sooner (as the game's window does), for a number of seconds.
// Usage: floor_window [--size WxH] [--seconds N] [--stats FILE]
// The stats file gets {"frames":..,"seconds":..,"interval_p50":..,"interval_p99":..}.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::max(0.0, q * static_cast<double>(v.size()) - 1e-9));
    return v[std::min(i, v.size() - 1)];
}
}  // namespace

int main(int argc, char** argv) {
    int w = 540, h = 960;
    double seconds = 10;
    std::string stats;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &w, &h);
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--stats")) stats = argv[i + 1];
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    const double period = 1.0 / 60.0;
    std::vector<double> intervals;
    double start = now(), last = start, due = start;
    while (now() - start < seconds) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) seconds = 0;
        SDL_SetRenderDrawColor(r, 63, 167, 214, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        due += period;
        double t = now();
        if (t - due > period) due = t;
        else if (due > t) std::this_thread::sleep_for(std::chrono::duration<double>(due - t));
        double frameStart = now();
        intervals.push_back(frameStart - last);
        last = frameStart;
    }
    double total = now() - start;
    if (!stats.empty()) {
        if (FILE* f = std::fopen(stats.c_str(), "w")) {
            std::fprintf(f, "{\"frames\":%zu,\"seconds\":%.3f,\"interval_p50\":%.6f,\"interval_p99\":%.6f}\n",
                         intervals.size(), total, percentile(intervals, 0.5), percentile(intervals, 0.99));
            std::fclose(f);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
