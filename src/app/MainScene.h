#pragma once
// The presentation half of the main scene, built before the game's own objects:
//
//   "Main Camera"  tagged MainCamera; orthographic (half-height 5) at z -10 looking along +z;
//                  sees every layer but the interface's
//   "UI Camera"    orthographic, depth 1, sees only the interface layer (5), clear background
//   "Canvas"       on layer 5, drawn by the UI camera 100 units in front of it; scaled from a
//                  1080 x 1920 reference, matching the width on screens narrower than 9:16 and
//                  the height otherwise; with a GraphicRaycaster
//   "EventSystem"  pointer events of the interface
//   "Background"   a picture covering the main camera's whole view, behind everything
//
// The canvas manager that splits "Canvas" into its layer canvases is added by the interface.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/paint/Sprite.h"

namespace vantrel {

class Camera;
class Canvas;
class EventSystem;
class Scene;
class SpriteRenderer;

constexpr int kUILayer = 5;

struct MainSceneObjects {
    Camera* mainCamera = nullptr;
    Camera* uiCamera = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* eventSystem = nullptr;
    SpriteRenderer* background = nullptr;
};

MainSceneObjects buildMainScenePresentation(Scene& scene);

// A soft vertical gradient, the background until the art library provides one.
SpritePtr defaultBackgroundSprite();

// Keeps its object's sprite covering the whole view of `camera` (10% to spare, so a zoom that
// moves in the tween step never shows an edge), `distance` units in front of it.
class BackgroundFitter : public Component {
public:
    Ref<Camera> camera;
    float distance = 100.0f;

    void fit();
    void start() override { fit(); }
    void update() override { fit(); }
};

}  // namespace vantrel
