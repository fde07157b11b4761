#include <cstdio>
#include <cstdlib>

#include "engine/anim/TweenManager.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Says so on stderr when it is torn down, so a test can see that the teardown ran.
struct Farewell : Component {
    void onDestroy() override {
        std::fputs("scene torn down\n", stderr);
        // The services a component talks to on its way out are still there.
        Tweens::kill(&gameObject());
        EventSystem::current();
    }
};

// A scene with everything that holds state across frames: an event system and a canvas with
// a button, running tweens, a sound, a world sprite, an offscreen renderer.
void buildBusyScene() {
    Scene& scene = Engine::instance().scene();
    GameObject* cam = scene.createObject("Main Camera");
    cam->addComponent<Camera>()->orthographic = true;
    cam->transform().setPosition({0, 0, -10});
    GameObject* canvas = scene.createUIObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<GraphicRaycaster>();
    GameObject* button = scene.createUIObject("Button", &canvas->transform());
    button->addComponent<Image>();
    button->addComponent<Button>();
    Tweens::scale(button->transform(), 1.2f, 1.0f)->setLoops(-1, LoopType::Yoyo);
    scene.createObject("Piece")->addComponent<SpriteRenderer>();
    auto* source = scene.createObject("Sound")->addComponent<AudioSource>();
    source->setClip(AudioClip::load("button1"));
    source->play();
    scene.createObject("Farewell")->addComponent<Farewell>();
}

}  // namespace

class EngineServicesTest : public EngineTest {};

// The engine's services belong to one engine: a reset gives fresh ones and drops what the old
// engine was running; every step ticks them.
TEST_F(EngineServicesTest, EachEngineOwnsFreshServicesTickedEveryFrame) {
    TweenManager* tweensBefore = &TweenManager::instance();
    EXPECT_EQ(tweensBefore, &Engine::instance().tweens());
    EXPECT_EQ(&AudioEngine::instance(), &Engine::instance().audio());
    EXPECT_EQ(&Stage::scene(), &Engine::instance().scene());

    GameObject* go = scene().createObject("Mover");
    float x = 0;
    Tweens::value(0.0f, 10.0f, 1.0f, [&x](float v) { x = v; }, go);
    auto off = OffscreenRenderer::attach();
    frames(30);
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 10.0f) << "half way through a one-second tween";
    EXPECT_EQ(off->framesRendered(), 30);
    EXPECT_EQ(TweenManager::instance().activeCount(), 1);

    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
    EXPECT_EQ(TweenManager::instance().activeCount(), 0) << "the old engine's tweens went with it";
    Engine::instance().step();
    EXPECT_EQ(off->framesRendered(), 30) << "a renderer attached to the old engine is not drawn by the new one";
}

// Engine::reset() runs every registered reset once.
TEST_F(EngineServicesTest, ResetRunsEveryRegisteredReset) {
    static int runs = 0;
    ResetRegistry::add("EngineServicesTest.counter", [] { ++runs; });
    ResetRegistry::add("EngineServicesTest.counter", [] { runs += 10; });  // replaces the first
    Engine::reset();
    EXPECT_EQ(runs, 10);
    Engine::reset();
    EXPECT_EQ(runs, 20);
}

// A program that ends with its scene still alive tears it down during static destruction;
// that must be safe (the asan build turns any use of a dead static into a failure here).
TEST(EngineTeardown, ASceneLeftAliveAtExitIsTornDownSafely) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            Engine::reset();
            Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
            buildBusyScene();
            auto off = OffscreenRenderer::attach();
            Engine::instance().runFor(0.5);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "scene torn down");
}
