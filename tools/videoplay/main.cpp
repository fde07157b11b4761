// videoplay shows a video through the engine's VideoPlayer in a window, over the game's own
// background, as a promotion panel would: for looking at a clip (or a URL) before it ships.
//
//   videoplay FILE_OR_URL [--size 720x540] [--seconds S] [--screenshot PNG --at S] [--no-loop]
//
// A video that cannot be played shows the still picture (the app icon) and logs why.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/Art.h"
#include "art/ArtPaths.h"
#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderScreenshot.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

using namespace vantrel;

namespace {

// Returns 2, so a caller can tell a bad command line from the 1 that means no window or a failed
// screenshot.
int usage() {
    std::fprintf(stderr,
                 "usage: videoplay FILE_OR_URL [--size WxH] [--seconds S] [--screenshot PNG --at S] [--no-loop]\n");
    return 2;
}

// Creates a UI object under `parent` and places it. With equal anchors `size` is the element's own
// size; with anchors {0, 0} to {1, 1} it is added to the parent's size, so zero fills the parent
// and a negative value leaves a margin.
RectTransform* element(Transform* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pos,
                       glm::vec2 size) {
    RectTransform* rt = Engine::instance().scene().createUIObject(name, parent)->rectTransform();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string source = argv[1];
    glm::ivec2 size{720, 540};
    // Zero seconds means no time limit; the screenshot falls at one second unless --at moves it.
    double seconds = 0, shotAt = 1;
    std::string shot;
    bool loop = true;
    for (int i = 2; i < argc; ++i) {
        std::string key = argv[i];
        if (key == "--no-loop") {
            loop = false;
            continue;
        }
        // Every option but --no-loop takes a value, so one left at the end of the line is an
        // error.
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        // Both numbers must be read. A value such as "720" fails here, matches none of the keys
        // below and ends in usage().
        if (key == "--size" && std::sscanf(value.c_str(), "%dx%d", &size.x, &size.y) == 2) continue;
        if (key == "--seconds") seconds = std::atof(value.c_str());
        else if (key == "--screenshot") shot = value;
        else if (key == "--at") shotAt = std::atof(value.c_str());
        else return usage();
    }

    Application::setPersistentDataPath(Application::defaultDataPath());
    std::string error;
    auto window = SdlBackend::create(size, &error);
    if (!window) {
        std::fprintf(stderr, "videoplay: no window: %s\n", error.c_str());
        return 1;
    }
    Engine& engine = Engine::instance();
    // The engine takes over the window here, so `window` must not be used afterwards.
    engine.setBackend(std::move(window));
    registerArt();

    Scene& scene = engine.scene();
    GameObject* root = scene.createUIObject("Canvas");
    root->addComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;
    auto* back = element(&root->transform(), "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject().addComponent<Image>();
    back->sprite = SpriteLibrary::load(ArtPaths::kBackgroundMeadow);
    // A panel of 560 x 320 pixels, narrower in a narrow window.
    float width = std::min(560.0f, size.x - 40.0f);
    // The height keeps the 7:4 shape: 560 gives 320, and a window 400 wide gives 360 by about 206.
    auto* frame = element(&root->transform(), "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {width, width * 4 / 7})
                      ->gameObject()
                      .addComponent<Image>();
    frame->sprite = SpriteLibrary::load(ArtPaths::kPanel);
    frame->type = Image::Type::Sliced;
    // Stretched over the frame less 36 in each direction, an 18 pixel border on every side: 524 x
    // 284 inside the full-size panel.
    auto* video = element(&frame->transform(), "Video", {0, 0}, {1, 1}, {0, 0}, {-36, -36})->gameObject().addComponent<Image>();
    video->preserveAspect = true;
    // With the full-size panel its top edge is at -160, 20 below the panel's bottom edge at -140.
    auto* caption = element(&root->transform(), "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -190}, {600, 60})
                        ->gameObject()
                        .addComponent<Text>();
    caption->fontSize = 30;
    caption->fontStyle = FontStyle::Bold;
    caption->alignment = TextAnchor::MiddleCenter;
    caption->color = Colors::white;
    caption->outlineWidth = 2;
    caption->outlineColor = Colors::hex(0x26305A);
    caption->text = "Loading...";

    auto* player = video->gameObject().addComponent<VideoPlayer>();
    player->setStillPicture(SpriteLibrary::load(ArtPaths::kAppIcon));
    player->isLooping = loop;
    player->setUrl(source);
    // Both handlers are attached before play(), so an early result still reaches the caption. They
    // capture locals by reference, which holds because main stays in the loop below while the
    // player runs.
    player->prepareCompleted += [&] {
        // Adding 0.5 before the cast rounds to the nearest whole rate: 29.97 shows as 30.
        caption->text = std::to_string(player->videoSize().x) + " x " + std::to_string(player->videoSize().y) + " at " +
                        std::to_string(static_cast<int>(player->frameRate() + 0.5)) + " fps";
    };
    player->onFailed += [&](const std::string&) { caption->text = "Cannot play this video"; };
    player->play();

    // Without --screenshot the shot counts as already taken, so the loop never tries to save one.
    bool taken = shot.empty();
    int code = 0;
    while (engine.step()) {
        if (!taken && Time::unscaledTime() >= shotAt) {
            // Set before saving, so a failed save is not retried on each later frame; it only
            // turns the exit code to 1.
            taken = true;
            if (!saveScreenshot(shot)) code = 1;
        }
        // Tested after the screenshot, so equal --at and --seconds still give a picture. The loop
        // itself ends when step() returns false.
        if (seconds > 0 && Time::unscaledTime() >= seconds) engine.requestQuit();
    }
    Engine::reset();
    return code;
}
