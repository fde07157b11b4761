// What the engine costs per frame once the board and the interface are full, each beside its
// floor: the same work done on plain vectors without the engine.
//
//   BM_RaycastAll        EventSystem::raycastAll at the screen centre over a canvas of 50
//                        images, with 1,000 world sprites in the scene          goal <= 20 us
//   BM_RaycastFloor      50 rectangles in a vector tested back to front
//   BM_HeadlessFrame     one Engine::step of the main canvas (50 elements) and 300 world
//                        sprites, 100 of them moving every frame                goal <= 40 us
//   BM_HeadlessFloor     300 structs: move 100, rebuild 300 matrices, sort them by depth,
//                        place 50 rectangles
//   BM_OffscreenFrame    the same scene stepped and drawn offscreen at 540 x 960  goal <= 2.7 ms
//   BM_OffscreenFloor    SDL's software renderer copying the same 350 textured quads

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "engine/paint/Painter.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"

using namespace vantrel;

namespace {

// Moves its object on a small circle every frame, as a dragged or sliding piece does.
class Mover : public Component {
public:
    // Centre of the circle, taken from the local position when start runs. The object therefore
    // has to be placed before its first frame, as buildScene does.
    glm::vec3 home{0.0f};
    // Angle offset in radians; buildScene passes the object's index so the pieces do not move in
    // step.
    float phase = 0.0f;
    void start() override { home = transform().localPosition(); }
    void update() override {
        // Two radians per second, so one circle takes about 3.14 seconds.
        float t = static_cast<float>(Time::time()) * 2.0f + phase;
        // Computed from home each time rather than added to the current position, so rounding
        // errors do not build up over a long run.
        transform().setLocalPosition(home + glm::vec3(std::cos(t), std::sin(t), 0) * 0.3f);
    }
};

SpritePtr pieceSprite() {
    // Static, so all pieces share one sprite and the scenes built later reuse it.
    static SpritePtr s = Sprite::fromRecipe({96, 96}, [](Painter& p) {
        Path body = Path::roundedRect(8, 8, 80, 80, 18);
        p.fill(body, Paint::linear({0, 0}, {0, 96}, Colors::hex(0x2266DD), Colors::hex(0x88DDFF)));
        p.outline(body, Colors::hex(0x113366), 4);
    });
    return s;
}

// World sprites on a grid under "Board", the first `moving` of them moving; a camera canvas
// of `elements` interface elements (panels, a third of them with a text).
void buildScene(int worldObjects, int moving, int elements) {
    // Each benchmark call starts from an empty engine, so the scene of the previous one adds no
    // cost. The scene reference is fetched only after this.
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>(glm::ivec2{540, 960}));
    Debug::setConsoleLevel(LogType::Warning);
    Scene& scene = Engine::instance().scene();
    GameObject* camGo = scene.createObject("Main Camera");
    auto* cam = camGo->addComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 10;
    // The main camera leaves out layer 5 and the UI camera below draws nothing else, so no object
    // is drawn by both. The canvas, panels and texts must all be put on that same layer.
    cam->cullingMask = ~(1u << 5);
    camGo->transform().setPosition({0, 0, -10});
    GameObject* uiCamGo = scene.createObject("UI Camera");
    auto* uiCam = uiCamGo->addComponent<Camera>();
    uiCam->orthographic = true;
    // Depth 1 and a clear background let the interface go over the board without wiping it.
    uiCam->depth = 1;
    uiCam->backgroundColor = Colors::clear;
    uiCam->farClipPlane = 2000.0f;
    uiCam->cullingMask = 1u << 5;
    uiCamGo->transform().setPosition({0, 0, -1000});

    GameObject* board = scene.createObject("Board");
    const int columns = 25;
    for (int i = 0; i < worldObjects; ++i) {
        GameObject* go = scene.createObject("Piece", &board->transform());
        go->addComponent<SpriteRenderer>()->sprite = pieceSprite();
        // Rows of 25 with x from -8.4 to 8.4. 300 objects make 12 rows, y from -9 to -1.3; 1,000
        // make 40 rows, up to y = 18.3.
        go->transform().setLocalPosition({(i % columns) * 0.7f - 8.4f, (i / columns) * 0.7f - 9.0f, 0});
        go->transform().setLocalScale({0.6f, 0.6f, 1});
        // Added after the position is set, because Mover takes that position as its centre. With
        // moving = 100 the first four rows move.
        if (i < moving) go->addComponent<Mover>()->phase = static_cast<float>(i);
    }

    GameObject* canvasGo = scene.createUIObject("Canvas");
    canvasGo->setLayer(5);
    auto* canvas = canvasGo->addComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = uiCam;
    canvas->planeDistance = 100.0f;
    auto* scaler = canvasGo->addComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // BM_RaycastAll queries through this raycaster and the event system created on the next line.
    canvasGo->addComponent<GraphicRaycaster>();
    EventSystem::ensure(scene);
    for (int i = 0; i < elements; ++i) {
        GameObject* panel = scene.createUIObject("Panel", &canvasGo->transform());
        panel->setLayer(5);
        RectTransform* rt = panel->rectTransform();
        // Five columns 200 apart and rows 170 apart; 50 elements make 10 rows. On the 540 x 960
        // screen everything is halved, which gives the 100 and 85 pixel spacing used in
        // BM_RaycastFloor and BM_OffscreenFloor.
        rt->anchoredPosition = {(i % 5) * 200.0f - 400.0f, 800.0f - (i / 5) * 170.0f};
        rt->sizeDelta = {180, 150};
        auto* img = panel->addComponent<Image>();
        img->sprite = UISprites::roundedPanel(20);
        img->type = Image::Type::Sliced;
        // With 50 elements this gives 17 texts, for i = 0, 3 and so on up to 48.
        if (i % 3 == 0) {
            GameObject* label = scene.createUIObject("Text", &panel->transform());
            label->setLayer(5);
            label->rectTransform()->sizeDelta = {160, 60};
            auto* t = label->addComponent<Text>();
            t->text = std::to_string(1234 * (i + 1));
            t->fontSize = 36;
            t->alignment = TextAnchor::MiddleCenter;
            // Keeps texts out of the raycast, so only the panels can be hit, matching the 50
            // rectangles of the floor.
            t->raycastTarget = false;
        }
    }
    // Lets start calls and the first layout happen before anything is timed; BM_RaycastAll in
    // particular never steps the engine itself.
    Engine::instance().runFor(0.5);
}

}  // namespace

// Nothing moves and no frame is stepped in the loop, so every pass asks the same question of the
// same scene and the last hit count stands for all of them.
static void BM_RaycastAll(benchmark::State& state) {
    buildScene(1000, 0, 50);
    size_t hits = 0;
    glm::vec2 at{270, 480 + 40};
    for (auto _ : state) {
        auto all = EventSystem::raycastAll(at);
        hits = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

namespace {
// Axis-aligned rectangle used by both floors that work on plain vectors. min and max are corners,
// and the hit test counts points on the edge as inside.
struct PlainRect {
    glm::vec2 min, max;
    bool target;
};
}  // namespace

static void BM_RaycastFloor(benchmark::State& state) {
    std::vector<PlainRect> rects;
    for (int i = 0; i < 50; ++i) {
        // The panel grid of buildScene in screen pixels: x = -400 / 2 + 270 = 70 and y = 800 / 2 +
        // 480 = 880 for the first one. The 180 x 150 size becomes half extents of 45 and 37.
        glm::vec2 c{(i % 5) * 100.0f + 70, 880.0f - (i / 5) * 85.0f};
        rects.push_back({c - glm::vec2(45, 37), c + glm::vec2(45, 37), true});
    }
    // Falls inside one rectangle only, i = 22: its centre is (270, 540), so it spans 225 to 315
    // across and 503 to 577 upwards.
    glm::vec2 at{270, 520};
    for (auto _ : state) {
        // Created inside the loop so that the allocation for the result is part of the cost, as
        // raycastAll also hands back a new result on each call.
        std::vector<const PlainRect*> hits;
        // Goes from the last rectangle to the first, so where two overlap the one added later
        // comes first in the hits.
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            if (it->target && at.x >= it->min.x && at.x <= it->max.x && at.y >= it->min.y && at.y <= it->max.y)
                hits.push_back(&*it);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_RaycastFloor)->Unit(benchmark::kMicrosecond);

// Steps the same scene as BM_OffscreenFrame without drawing it.
static void BM_HeadlessFrame(benchmark::State& state) {
    buildScene(300, 100, 50);
    for (auto _ : state) Engine::instance().step();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

namespace {
// home stays fixed; position, world and depth are derived from it again during the timed loop.
struct PlainObject {
    glm::vec3 home, position;
    glm::mat4 world;
    float depth;
};
}  // namespace

static void BM_HeadlessFloor(benchmark::State& state) {
    std::vector<PlainObject> objects(300);
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i].home = objects[i].position = {(i % 25) * 0.7f - 8.4f, (i / 25) * 0.7f - 9.0f, 0};
    std::vector<PlainRect> rects(50);
    std::vector<size_t> order(objects.size());
    float time = 0;
    for (auto _ : state) {
        // A fixed step of 1/60 second, so the motion does not depend on how fast the loop runs.
        time += 1.0f / 60;
        for (size_t i = 0; i < 100; ++i)
            objects[i].position = objects[i].home + glm::vec3(std::cos(time + i), std::sin(time + i), 0) * 0.3f;
        // All 300 matrices are rebuilt, including those of the 200 objects that stay still.
        for (auto& o : objects) {
            o.world = glm::scale(glm::translate(glm::mat4(1.0f), o.position), glm::vec3(0.6f, 0.6f, 1));
            // glm stores columns first, so world[3][2] is the z of the translation. Adding 10
            // gives the distance from a camera at z = -10.
            o.depth = o.world[3][2] + 10;
        }
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorts indices, farthest first, instead of moving the structs. All objects lie at z = 0
        // and so have depth 10; the stable sort then keeps them in index order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return objects[a].depth > objects[b].depth; });
        for (size_t i = 0; i < rects.size(); ++i) {
            glm::vec2 c{(i % 5) * 200.0f - 400.0f, 800.0f - (i / 5) * 170.0f};
            rects[i] = {c - glm::vec2(90, 75), c + glm::vec2(90, 75), true};
        }
        // Marks the results as used, so the compiler cannot drop the sort and the rectangle work.
        benchmark::DoNotOptimize(order.data());
        benchmark::DoNotOptimize(rects.data());
    }
}
BENCHMARK(BM_HeadlessFloor)->Unit(benchmark::kMicrosecond);

static void BM_OffscreenFrame(benchmark::State& state) {
    buildScene(300, 100, 50);
    OffscreenRenderer off({540, 960});
    Scene& scene = Engine::instance().scene();
    // Keeps the work of the first drawing out of the timed loop.
    off.render(scene);
    for (auto _ : state) {
        Engine::instance().step();
        off.render(scene);
    }
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// Draws the 300 pieces and 50 panels with plain SDL calls. Both textures have the exact size of
// their targets, 16 x 16 and 90 x 75, so no copy is scaled.
static void BM_OffscreenFloor(benchmark::State& state) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(piece, nullptr, 0xFF3377DD);
    SDL_Texture* pieceTex = SDL_CreateTextureFromSurface(r, piece);
    // The pixels are opaque, but blending is turned on so the copies are requested as blended
    // ones.
    SDL_SetTextureBlendMode(pieceTex, SDL_BLENDMODE_BLEND);
    SDL_Surface* panel = SDL_CreateRGBSurfaceWithFormat(0, 90, 75, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(panel, nullptr, 0xFFFFFFFF);
    SDL_Texture* panelTex = SDL_CreateTextureFromSurface(r, panel);
    SDL_SetTextureBlendMode(panelTex, SDL_BLENDMODE_BLEND);
    float time = 0;
    for (auto _ : state) {
        time += 1.0f / 60;
        SDL_SetRenderDrawColor(r, 63, 167, 214, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < 300; ++i) {
            // Only the first 100 pieces move, by up to 8 pixels each way.
            float dx = i < 100 ? std::cos(time + i) * 8 : 0, dy = i < 100 ? std::sin(time + i) * 8 : 0;
            // SDL's y grows downwards, so subtracting makes later rows go up, from 900 to 691. The
            // float rectangle keeps the fractions of the moving positions.
            SDL_FRect dst{(i % 25) * 19.0f + 30 + dx, 900 - (i / 25) * 19.0f + dy, 16, 16};
            SDL_RenderCopyF(r, pieceTex, nullptr, &dst);
        }
        for (int i = 0; i < 50; ++i) {
            // The left edge of 25 is the centre 70 from BM_RaycastFloor less half the width of 90.
            SDL_Rect dst{(i % 5) * 100 + 25, 40 + (i / 5) * 85, 90, 75};
            SDL_RenderCopy(r, panelTex, nullptr, &dst);
        }
        // SDL may queue drawing commands; presenting carries them out within the timed iteration.
        SDL_RenderPresent(r);
        benchmark::DoNotOptimize(target->pixels);
    }
    // Textures go before the renderer that made them, and the target surface goes last because the
    // renderer draws into it.
    SDL_DestroyTexture(panelTex);
    SDL_DestroyTexture(pieceTex);
    SDL_FreeSurface(panel);
    SDL_FreeSurface(piece);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_OffscreenFloor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
