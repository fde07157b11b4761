// What painting the art costs: every loot level at its own size (the first time a level is seen
// on the field) and at twice that (a loot shown large in the shop or the discovery popup), a
// platform tile, and the meadow background at the scale a 540 x 960 screen draws it.

#include <benchmark/benchmark.h>

#include "art/Art.h"
#include "art/LootArt.h"
#include "art/LootLooks.h"
#include "art/PlatformArt.h"
#include "engine/paint/Painter.h"
#include "engine/render/SpriteLibrary.h"

using namespace vantrel;

namespace {

void BM_PaintAllLoot(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0));
    for (auto _ : state) {
        for (int level = 1; level <= art::kLootLevels; ++level) {
            Painter p(128, 128, scale);
            art::paintLoot(p, level);
            benchmark::DoNotOptimize(p.toTexture());
        }
    }
    state.SetItemsProcessed(state.iterations() * art::kLootLevels);
}
BENCHMARK(BM_PaintAllLoot)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PaintTile(benchmark::State& state) {
    for (auto _ : state) {
        Painter p(art::kTileWidth, art::kTileHeight);
        art::paintTile(p, art::TileKind::Grass);
        benchmark::DoNotOptimize(p.toTexture());
    }
}
BENCHMARK(BM_PaintTile)->Unit(benchmark::kMillisecond);

void BM_PaintBackground(benchmark::State& state) {
    registerArt();
    for (auto _ : state) {
        SpriteLibrary::clear();
        registerArt();
        // 10.8 units wide at an orthographic size of 5 on a 540 x 960 screen: 96 pixels a unit.
        Sprite::Source s = SpriteLibrary::load("backgrounds/meadow")->source(96.0f / (360 / 10.8f));
        benchmark::DoNotOptimize(s.texture);
    }
}
BENCHMARK(BM_PaintBackground)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
