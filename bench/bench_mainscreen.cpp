// A rendered frame of the game as a player late in the game sees it: the real main scene,
// booted headless, with a full board of 30 platforms that each hold a loot and pay, and the
// main screen over it, drawn offscreen at 540 x 960. Beside it, its floor.
//
//   BM_BoardFrame   one Engine::step of that scene and its drawing offscreen   goal <= 4 ms
//   BM_BoardDraw    the drawing alone
//   BM_BoardFloor   SDL's software renderer alone: clear, then one copy of an opaque texture
//                   of the same size for every picture and text that frame drew (the least
//                   it can cost to cover those pixels)

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "MainScreenBoot.h"
#include "app/SceneDump.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "gameplay/LootManager.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "store/User.h"
#include "store/Zorvane.h"

using namespace vantrel;

namespace {

using bench::kScreen;
constexpr int kPlatforms = 30;

// Boots the game once and fills its board; every benchmark below reuses it.
Scene& fullBoard() {
    static bool built = false;
    if (built) return Engine::instance().scene();
    built = true;
    static AppOptions options = bench::offlineOptions("vantrel-bench-mainscreen");
    options.skipTutorial = true;  // a player this far along has long finished the tutorial
    options.timeZone = bench::kNoPromptZone;
    bench::bootMainScreen(options);
    Engine& engine = Engine::instance();

    auto* platforms = Game::Get<PlatformManager>();
    auto* loot = Game::Get<LootManager>();
    if (!platforms || !loot) return engine.scene();
    while (static_cast<int>(platforms->platforms().size()) < kPlatforms) platforms->givePlatform(2);  // grass pays
    // A player this far along has seen these levels before: no discovery popups.
    for (int level = 1; level <= 12; ++level) Game::Me()->loot_stats().get(level)->set("total", 1);
    int level = 0;
    for (Platform* p : platforms->platforms())
        if (!p->loot()) loot->createLoot(level++ % 12 + 1, p, true);
    engine.runFor(6.0);  // the camera fits, payouts run their ripples, the labels rise
    // The board stays on disk, so the windowed run can play the same board:
    //   WINDOW_BENCH_DATA=/tmp/vantrel-bench-mainscreen bench/window_bench.sh build/release 10 -- --ads none
    Zorvane::WriteAll();
    return engine.scene();
}

// Screen rectangles of everything a frame draws: pictures, texts, sprites and particles.
std::vector<SDL_Rect> drawnRects(Scene& scene) {
    Value dump = dumpScene(scene);
    std::vector<SDL_Rect> rects;
    size_t i = 0;
    for (const auto& owned : scene.objects()) {
        GameObject& go = *owned;
        if (!go.activeInHierarchy() || go.destroyPending()) continue;
        bool listed = go.rectTransform() || go.getComponent<Renderer>() || go.getComponent<Graphic>();
        // dumpScene lists the same objects in the same order; pick the ones that draw.
        while (listed && i < dump.size() && dump[i]["path"] != go.transform().path()) ++i;
        if (!listed || i >= dump.size()) continue;
        const Value& r = dump[i]["rect"];
        if ((go.getComponent<Renderer>() || go.getComponent<Graphic>()) && r.is_array())
            rects.push_back({static_cast<int>(r[0].get<float>()), static_cast<int>(r[1].get<float>()),
                             std::max(1, static_cast<int>(r[2].get<float>())),
                             std::max(1, static_cast<int>(r[3].get<float>()))});
        ++i;
    }
    return rects;
}

}  // namespace

static void BM_BoardFrame(benchmark::State& state) {
    Scene& scene = fullBoard();
    OffscreenRenderer off(kScreen);
    for (auto _ : state) {
        Engine::instance().step();
        off.render(scene);
    }
    state.counters["platforms"] = static_cast<double>(Game::Get<PlatformManager>()->platforms().size());
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

static void BM_BoardDraw(benchmark::State& state) {
    Scene& scene = fullBoard();
    OffscreenRenderer off(kScreen);
    for (auto _ : state) off.render(scene);
}
BENCHMARK(BM_BoardDraw)->Unit(benchmark::kMillisecond);

static void BM_BoardFloor(benchmark::State& state) {
    std::vector<SDL_Rect> rects = drawnRects(fullBoard());
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kScreen.x, kScreen.y, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    // One texture per quad at its drawn size (clipped to the screen), so nothing is scaled.
    std::vector<SDL_Texture*> textures;
    double covered = 0;
    for (SDL_Rect& rect : rects) {
        SDL_Rect screen{0, 0, kScreen.x, kScreen.y};
        SDL_Rect clipped;
        if (!SDL_IntersectRect(&rect, &screen, &clipped)) clipped = {0, 0, 1, 1};
        rect = clipped;
        covered += static_cast<double>(rect.w) * rect.h;
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(picture, nullptr, 0xFFFFAA33);  // opaque: the cheapest way to cover those pixels
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, picture);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(picture);
        textures.push_back(t);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 63, 167, 214, 255);
        SDL_RenderClear(r);
        for (size_t i = 0; i < rects.size(); ++i) SDL_RenderCopy(r, textures[i], nullptr, &rects[i]);
        SDL_RenderFlush(r);
    }
    state.counters["quads"] = static_cast<double>(rects.size());
    state.counters["screens"] = covered / (static_cast<double>(kScreen.x) * kScreen.y);
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_BoardFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv); }
