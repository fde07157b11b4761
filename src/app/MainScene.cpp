/*
 * Builds the cameras, canvas, event system and background that the rest of the scene is laid over.
 * The two cameras split the layers through their culling masks: one draws the interface layer, the
 * other everything else. The background's fitter reads the main camera again in each update, so
 * the picture follows that camera's moves and zoom.
 */
#include "app/MainScene.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/Engine.h"
#include "engine/paint/Painter.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"

namespace vantrel {

// Callers share one sprite, so a change made through one pointer shows for all of them.
SpritePtr defaultBackgroundSprite() {
    // kept across resets: a picture made once from a pure recipe
    static SpritePtr s = [] {
        auto sp = Sprite::fromRecipe({256, 512}, [](Painter& p) {
            p.clear(Paint::linear({0, 0}, {0, 512}, {{0.0f, Colors::hex(0x2E8BC0)}, {0.55f, Colors::hex(0x5FC3E4)},
                                                     {1.0f, Colors::hex(0xB1E8F5)}}));
            // A few soft bubbles for depth.
            const glm::vec3 bubbles[] = {{40, 430, 28}, {210, 470, 18}, {180, 300, 36}, {30, 150, 22}, {230, 90, 30}};
            for (glm::vec3 b : bubbles) p.fillCircle({b.x, b.y}, b.z, Colors::withAlpha(Colors::white, 0.10f));
        }, {0.5f, 0.5f}, 100.0f, glm::vec4(0.0f), 0.5f);  // soft enough to paint small and smooth when scaled
        sp->name = "background/default";
        return sp;
    }();
    return s;
}

// Scales by the larger of the two ratios, so the picture covers the view on both axes and may
// overhang on one. With an orthographic size of 5 and an aspect of 0.5625 the view is 5.625 by 10;
// a sprite of 2 by 4 units gives ratios of 2.81 and 2.5, so the scale is 2.81 * 1.1, about 3.09.
void BackgroundFitter::fit() {
    auto* sr = gameObject().getComponent<SpriteRenderer>();
    Camera* cam = camera.get();
    if (!sr || !sr->sprite || !cam) return;
    float h = cam->orthographic ? cam->orthographicSize * 2.0f
                                : 2.0f * distance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    float w = h * cam->aspect();
    glm::vec2 size = sr->sprite->size();
    float s = std::max(w / size.x, h / size.y) * 1.1f;
    Transform& ct = cam->transform();
    transform().setPosition(ct.position() + ct.rotation() * glm::vec3(0, 0, distance));
    transform().setRotation(ct.rotation());
    // This scale is local, so the cover holds only while no parent is scaled.
    transform().setLocalScale({s, s, 1});
}

MainSceneObjects buildMainScenePresentation(Scene& scene) {
    MainSceneObjects out;

    GameObject* mainGo = scene.createObject("Main Camera");
    mainGo->setTag("MainCamera");
    out.mainCamera = mainGo->addComponent<Camera>();
    out.mainCamera->orthographic = true;
    out.mainCamera->orthographicSize = 5.0f;
    out.mainCamera->cullingMask = ~(1u << kUILayer);
    out.mainCamera->backgroundColor = Colors::hex(0x3FA7D6);
    mainGo->transform().setPosition({0, 0, -10});

    // The interface lives behind the main camera, where the play field's camera never looks
    // and its touch rays never reach.
    GameObject* uiGo = scene.createObject("UI Camera");
    uiGo->setLayer(kUILayer);
    out.uiCamera = uiGo->addComponent<Camera>();
    out.uiCamera->orthographic = true;
    out.uiCamera->orthographicSize = 5.0f;
    out.uiCamera->depth = 1.0f;
    // From z -1000 with a far plane at 2000, this camera's range also spans the play field, so the
    // mask is what keeps field objects out of the interface picture.
    out.uiCamera->cullingMask = 1u << kUILayer;
    out.uiCamera->backgroundColor = Colors::clear;
    out.uiCamera->nearClipPlane = 0.3f;
    out.uiCamera->farClipPlane = 2000.0f;
    uiGo->transform().setPosition({0, 0, -1000});

    GameObject* canvasGo = scene.createUIObject("Canvas");
    canvasGo->setLayer(kUILayer);
    out.canvas = canvasGo->addComponentWith<Canvas>([&](Canvas& c) {
        c.renderMode = RenderMode::ScreenSpaceCamera;
        c.worldCamera = out.uiCamera;
        c.planeDistance = 100.0f;
    });
    auto* scaler = canvasGo->addComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // Screens narrower than 9:16 match the width, the others the height; again after a resize.
    auto match = [](glm::ivec2 s) { return s.y > 0 && float(s.x) / float(s.y) < 0.5625f ? 0.0f : 1.0f; };
    // Set once here, since the callback below waits for a size change. 1080 x 2400 (0.45) gives 0,
    // the width; exactly 9:16 gives 1, the height, as does a height of 0, which skips the
    // division.
    scaler->matchWidthOrHeight = match(Screen::size());
    // Holds a Ref that is tested on each call, as the listener is not removed here and the scaler
    // may be gone by then.
    Screen::onSizeChanged().add([fit = Ref<CanvasScaler>(scaler), match](glm::ivec2 s) {
        if (fit) fit->matchWidthOrHeight = match(s);
    });
    canvasGo->addComponent<GraphicRaycaster>();

    out.eventSystem = EventSystem::ensure(scene);

    GameObject* bg = scene.createObject("Background");
    out.background = bg->addComponent<SpriteRenderer>();
    out.background->sprite = defaultBackgroundSprite();
    out.background->sortingOrder = -1000;
    bg->addComponentWith<BackgroundFitter>([&](BackgroundFitter& f) { f.camera = out.mainCamera; });
    return out;
}

}  // namespace vantrel
