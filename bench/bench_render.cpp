// Frame cost of drawing with the software renderer, and the cold start of the headless
// gallery beside a bare SDL2 + SDL_ttf program (floor_render).
//
//   BM_RenderFrame   update + offscreen render at 540 x 960 of 30 sprites, 30 texts (15 world,
//                    15 interface), 50 running tweens and 200 particles   goal <= 4 ms
//   BM_UpdateOnly    the same frame without drawing                      goal <= 0.2 ms
//   BM_ColdStart     whole processes: `vantrel --headless --gallery --screenshot` to its first
//                    drawn frame against floor_render; counters give both and their ratio
//                    (goal <= 2.0)

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/TweenManager.h"
#include "engine/anim/Tweens.h"
#include "engine/paint/Painter.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"

// POSIX leaves this declaration to the program. runProcess hands it to posix_spawn so that the
// child processes get the same environment as the benchmark.
extern char** environ;

using namespace vantrel;

namespace {

// Builds the scene that BM_RenderFrame and BM_UpdateOnly share. The benchmark library may call a
// benchmark function several times while it settles on an iteration count, so the reset at the top
// makes each call start from the same scene instead of piling objects onto the last one.
// References to the scene have to be fetched after this returns.
void buildScene() {
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>(glm::ivec2{540, 960}));
    Debug::setConsoleLevel(LogType::Warning);
    Scene& scene = Engine::instance().scene();
    GameObject* camGo = scene.createObject("Main Camera");
    camGo->setTag("MainCamera");
    auto* cam = camGo->addComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 8;
    camGo->transform().setPosition({0, 0, -10});

    std::vector<SpritePtr> sprites;
    // Six recipes with 3 to 8 corners. Capturing k by value gives each recipe its own corner
    // count, whenever it is run; a reference would dangle once the loop ends.
    for (int k = 0; k < 6; ++k)
        sprites.push_back(Sprite::fromRecipe({128, 128}, [k](Painter& p) {
            Path body = Path::roundedPolygon(Path::regularPoints({64, 64}, 56, 3 + k), 10);
            p.shadow(body, Colors::withAlpha(Colors::black, 0.3f), {3, -5}, 6);
            p.fill(body, Paint::linear({0, 0}, {0, 128}, Colors::hex(0x2266DD), Colors::hex(0x88DDFF)));
            p.outline(body, Colors::hex(0x113366), 4);
        }));
    for (int i = 0; i < 30; ++i) {
        GameObject* go = scene.createObject("Sprite " + std::to_string(i));
        auto* sr = go->addComponent<SpriteRenderer>();
        // Thirty objects share six sprites, so each sprite is used by five of them.
        sr->sprite = sprites[static_cast<size_t>(i % 6)];
        // Five columns and six rows: x runs from -4 to 4 and, as i / 5 is an integer division, y
        // runs from -6 to 5. For example i = 7 lands at x = 0, y = -3.8.
        go->transform().setPosition({(i % 5) * 2.0f - 4.0f, (i / 5) * 2.2f - 6.0f, 0});
        float s = 1.0f + (i % 3) * 0.25f;
        go->transform().setLocalScale({s, s, 1});
        // The loop count of -1 keeps both tweens going, so the number of active tweens stays the
        // same however many frames are measured. Tweens with an end would make long runs cheaper
        // than short ones.
        if (i < 25) {  // 50 tweens: a bob and a turn on 25 of them
            Tweens::localMoveY(go->transform(), go->transform().localPosition().y + 0.3f, 1.0f)
                ->setLoops(-1, LoopType::Yoyo);
            // The end angle is the same orientation as the start, so a shortest-path rotation
            // would have nothing to do; this mode asks for the whole turn.
            Tweens::localRotate(go->transform(), {0, 360, 0}, 2.0f, RotateMode::FastBeyond360)->setLoops(-1);
        }
        // Labels are children of the first 15 sprites, all of which are tweened, so every world
        // text moves and turns with its parent and inherits its scale.
        if (i < 15) {
            GameObject* t = scene.createObject("Label", &go->transform());
            t->transform().setLocalPosition({0, -0.8f, 0});
            auto* tm = t->addComponent<TextMesh>();
            tm->text = "Level " + std::to_string(i + 1);
            tm->fontSize = 0.3f;
        }
    }
    GameObject* sparks = scene.createObject("Sparks");
    sparks->addComponentWith<ParticleSystem>([](ParticleSystem& ps) {
        ps.startLifetime = 1.0f;
        ps.startSpeed = {1, 3};
        ps.startSize = {0.2f, 0.5f};
        // 200 particles a second that live 1 second settle at about 200 alive, which is also the
        // cap below. Changing the rate, the lifetime or the cap alone changes the load being
        // measured.
        ps.emission.rateOverTime = 200;
        ps.maxParticles = 200;
        ps.shape.shape = ParticleSystem::Shape::Circle;
        ps.colorOverLifetime = {true, ParticleGradient(Colors::white, Colors::withAlpha(Colors::white, 0))};
    });

    GameObject* canvasGo = scene.createUIObject("Canvas");
    canvasGo->addComponent<Canvas>();
    auto* scaler = canvasGo->addComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // The 540 x 960 screen is exactly half of this in both directions, so the scale is 0.5
    // whichever side is matched, and a 300 x 90 panel covers 150 x 45 pixels.
    scaler->referenceResolution = {1080, 1920};
    for (int i = 0; i < 15; ++i) {
        GameObject* panel = scene.createUIObject("Panel", &canvasGo->transform());
        RectTransform* rt = panel->rectTransform();
        rt->anchoredPosition = {(i % 3) * 340.0f - 340.0f, 700.0f - (i / 3) * 110.0f};
        rt->sizeDelta = {300, 90};
        auto* img = panel->addComponent<Image>();
        img->sprite = UISprites::roundedPanel(20);
        img->type = Image::Type::Sliced;
        img->color = Colors::hex(0xFFFFFF);
        GameObject* label = scene.createUIObject("Text", &panel->transform());
        label->rectTransform()->sizeDelta = {280, 80};
        auto* t = label->addComponent<Text>();
        t->text = "<b>" + std::to_string(1234 * (i + 1)) + "</b> coins";
        t->fontSize = 36;
        t->alignment = TextAnchor::MiddleCenter;
    }
    // The 1.5 seconds have to exceed the particle lifetime of 1 second, or the first measured
    // frames would hold fewer particles than the later ones.
    Engine::instance().runFor(1.5);  // particles at their steady count, caches warm
}

}  // namespace

// Times one step plus one offscreen render per iteration. The counters are read after the loop and
// describe the scene as the last frame left it.
static void BM_RenderFrame(benchmark::State& state) {
    buildScene();
    OffscreenRenderer off({540, 960});
    Scene& scene = Engine::instance().scene();
    // One untimed render first, so work done only on the first drawing stays out of the
    // measurement.
    off.render(scene);
    for (auto _ : state) {
        Engine::instance().step();
        off.render(scene);
    }
    state.counters["particles"] = static_cast<double>(scene.findObjectOfType<ParticleSystem>()->particleCount());
    state.counters["tweens"] = TweenManager::instance().activeCount();
    state.counters["drawCalls"] = off.context().drawCalls();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// Uses the same scene as BM_RenderFrame but creates no offscreen renderer, so the gap between the
// two results is the cost of drawing.
static void BM_UpdateOnly(benchmark::State& state) {
    buildScene();
    for (auto _ : state) Engine::instance().step();
}
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);

namespace {

// Runs a program to its end and returns the wall time in milliseconds, or -1 if it could not be
// started, was ended by a signal or returned a non-zero exit code. args must not be empty, and its
// first entry has to be a path, because posix_spawn does not search PATH.
double runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which must stay unchanged until the spawn call has
    // returned.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument array has to end with a null pointer, as the spawned program finds its end that
    // way.
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // Read after waitpid, so the time covers process creation, the run itself and the exit.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace

// Launches the floor program and the game once each per iteration. Only the game's time is
// reported as the benchmark time; the floor appears in the counters.
static void BM_ColdStart(benchmark::State& state) {
#if defined(VANTREL_EXE) && defined(FLOOR_RENDER_EXE)
    // The process id in the name keeps two benchmark runs at the same time out of each other's
    // directory.
    std::string dir = (std::filesystem::temp_directory_path() / ("vantrel-coldstart-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    const std::vector<std::string> game{VANTREL_EXE, "--headless", "--gallery", "--screenshot", dir + "/gallery.png",
                                        "--at", "0", "--data-dir", dir + "/data"};
    const std::vector<std::string> floor{FLOOR_RENDER_EXE, dir + "/floor.png"};
    double gameMs = 0, floorMs = 0;
    int runs = 0;
    for (auto _ : state) {
        // Running the pair back to back in every iteration lets a change in machine load affect
        // both sums alike.
        double f = runProcess(floor);
        double g = runProcess(game);
        // A failure on either side drops the whole pair, so both sums cover the same number of
        // runs. SkipWithError does not leave the loop by itself, hence the break.
        if (f < 0 || g < 0) {
            state.SkipWithError("a process failed (is --gallery wired into vantrel?)");
            break;
        }
        floorMs += f;
        gameMs += g;
        ++runs;
        // SetIterationTime takes seconds: a run of 250 ms is passed as 0.25.
        state.SetIterationTime(g / 1000.0);
    }
    // If the first pair fails there is nothing to average, and the divisions below would be by
    // zero. With 10 runs summing to 2000 ms and 1000 ms, the counters read 200, 100 and a ratio of
    // 2.
    if (runs > 0) {
        state.counters["gallery_ms"] = gameMs / runs;
        state.counters["floor_ms"] = floorMs / runs;
        state.counters["ratio"] = gameMs / floorMs;
    }
    // The error_code overload keeps a failed cleanup from throwing out of the benchmark.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
#else
    state.SkipWithError("built without the vantrel and floor_render executables");
    // Once the skip is set, this loop runs no iterations.
    for (auto _ : state) {
    }
#endif
}
// Manual time makes the library use the values from SetIterationTime, which leaves the floor
// process out of the result. The fixed count limits a run to 20 process launches.
BENCHMARK(BM_ColdStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
