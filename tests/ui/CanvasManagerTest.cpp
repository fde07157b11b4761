/*
 * Checks how popups are sorted into four stacked canvases under one root canvas, and how the main
 * screen is loaded into one of them. The root has to exist before the manager is made, because the
 * manager builds its layers beneath it and adjusts its scaler. Objects are then handed to a layer,
 * which reparents them and raises their sorting orders above those placed earlier. The static
 * calls on the manager reach the instance made in the test, so a test makes its own root and
 * manager first.
 */
#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "support/TestSupport.h"
#include "ui/CanvasManager.h"
#include "ui/SceneHelpers.h"
#include "ui/UIManager.h"

using namespace vantrel;
using Layer = CanvasManager::Layer;

namespace {

class CanvasManagerTest : public test::EngineTest {
protected:
    // The object layer 5 is set here so that a test can see it copied to the layer canvases. The
    // scaler is returned because the screen size test reads its match value.
    CanvasScaler* makeRoot() {
        GameObject* root = scene().createUIObject("Canvas");
        root->setLayer(5);
        root->addComponent<Canvas>();
        return root->addComponent<CanvasScaler>();
    }
    CanvasManager* makeManager() { return scene().createObject("CanvasManager")->addComponent<CanvasManager>(); }
    GameObject* popup(const char* name) { return scene().createUIObject(name); }
};

}  // namespace

TEST_F(CanvasManagerTest, FourLayerCanvasesStretchedOverTheRootInOrder) {
    makeRoot();
    makeManager();
    Canvas* root = CanvasManager::RootCanvas();
    ASSERT_TRUE(root);
    const char* names[] = {"BottomMost", "UI", "Modal", "TopMost"};
    // The index doubles as the Layer value, so the names must stand in the order of the enum. It
    // also gives the sibling index and the depth: layer 3 lies at z -3000.
    for (int i = 0; i < 4; ++i) {
        Canvas* c = CanvasManager::Layers(static_cast<Layer>(i));
        ASSERT_TRUE(c) << i;
        EXPECT_EQ(c->gameObject().name(), names[i]);
        EXPECT_EQ(c->transform().parent(), &root->transform());
        EXPECT_EQ(c->transform().siblingIndex(), i);
        EXPECT_TRUE(c->overrideSorting);
        EXPECT_EQ(c->sortingLayerName(), names[i]);
        EXPECT_EQ(c->gameObject().layer(), 5);
        EXPECT_FLOAT_EQ(c->transform().localPosition().z, -1000.0f * i);
        auto* rt = c->gameObject().rectTransform();
        // Anchors at the two opposite corners with no size difference make the layer follow the
        // root's size.
        EXPECT_EQ(rt->anchorMin, glm::vec2(0, 0));
        EXPECT_EQ(rt->anchorMax, glm::vec2(1, 1));
        EXPECT_EQ(rt->sizeDelta, glm::vec2(0, 0));
    }
    // Each layer's sorting layer draws above the one before.
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(SortingLayer::layerValue(CanvasManager::Layers(static_cast<Layer>(i))->sortingLayerID),
                  SortingLayer::layerValue(CanvasManager::Layers(static_cast<Layer>(i - 1))->sortingLayerID));
}

TEST_F(CanvasManagerTest, NarrowScreensMatchTheWidthOthersTheHeight) {
    struct Case {
        glm::ivec2 screen;
        float match;
    };
    // The width to height ratios are 0.45, 0.5625 and 0.75. The first is matched by width (0) and
    // the other two by height (1), so the limit lies between 0.45 and 0.5625.
    for (Case c : {Case{{1080, 2400}, 0.0f}, Case{{1080, 1920}, 1.0f}, Case{{1536, 2048}, 1.0f}}) {
        // The set-up is run again for each case, so that a new root and a new manager are made for
        // each screen.
        SetUp();
        // The size has to be set before the manager is made, since the match value is checked
        // right after that with no frame in between.
        backend().setScreenSize(c.screen);
        CanvasScaler* scaler = makeRoot();
        // A value in the middle makes either outcome a visible change.
        scaler->matchWidthOrHeight = 0.5f;
        makeManager();
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(CanvasManagerTest, SetCanvasLayerSortsEachNewObjectAboveTheEarlierOnes) {
    makeRoot();
    makeManager();
    Canvas* modal = CanvasManager::Layers(Layer::Modal);

    GameObject* first = popup("first");
    first->rectTransform()->anchoredPosition = {12, 34};
    GameObject* nested = scene().createUIObject("nested", &first->transform());
    auto* nestedCanvas = nested->addComponent<Canvas>();
    // The nested canvas gets 5 and the particles 1, so the lift by 200 can be seen to keep their
    // distance: 205 and 201.
    nestedCanvas->sortingOrder = 5;
    auto* sparks = scene().createObject("sparks", &first->transform())->addComponent<ParticleSystemRenderer>();
    sparks->sortingOrder = 1;
    Helpers::SetCanvasLayer(first, Layer::Modal);

    auto* own = first->getComponent<Canvas>();
    ASSERT_TRUE(own);
    EXPECT_EQ(first->transform().parent(), &modal->transform());
    EXPECT_EQ(first->rectTransform()->anchoredPosition, glm::vec2(12, 34));  // local placement kept
    EXPECT_TRUE(own->overrideSorting);
    EXPECT_EQ(own->sortingOrder, 400);  // 200, then lifted by 200 with the canvases below it
    EXPECT_EQ(own->sortingLayerID, modal->sortingLayerID);
    EXPECT_EQ(nestedCanvas->sortingOrder, 205);
    EXPECT_EQ(nestedCanvas->sortingLayerID, modal->sortingLayerID);
    EXPECT_EQ(sparks->sortingOrder, 201);
    EXPECT_EQ(sparks->sortingLayerID, modal->sortingLayerID);
    EXPECT_TRUE(first->getComponent<GraphicRaycaster>());

    GameObject* second = popup("second");
    second->addComponent<GraphicRaycaster>();
    CanvasManager::SetCanvasLayer(&second->transform(), Layer::Modal);
    // One step of 200 above the 400 of the first popup, and so above its nested canvas and
    // particles too.
    EXPECT_EQ(second->getComponent<Canvas>()->sortingOrder, 600);
    // A raycaster that is already there is kept and no second one is added.
    EXPECT_EQ(second->getComponents<GraphicRaycaster>().size(), 1u);

    // A higher layer sorts above whatever its orders are.
    GameObject* top = popup("top");
    Helpers::SetCanvasLayer(&top->transform(), Layer::TopMost);
    // The count starts afresh in each layer, so this equals the order of the first modal popup.
    // The sorting layer decides between the two.
    EXPECT_EQ(top->getComponent<Canvas>()->sortingOrder, 400);
    EXPECT_GT(SortingLayer::layerValue(top->getComponent<Canvas>()->sortingLayerID),
              SortingLayer::layerValue(own->sortingLayerID));
}

TEST_F(CanvasManagerTest, WithoutARootCanvasTheManagerLogsAndPlacesNothing) {
    // Created before the manager, so that the messages logged while it is being made are captured
    // too.
    test::LogCapture log;
    makeManager();
    EXPECT_EQ(CanvasManager::Layers(Layer::UI), nullptr);
    GameObject* p = popup("p");
    CanvasManager::SetCanvasLayer(&p->transform(), Layer::UI);
    // With no layer to go to, the object keeps its place at the top of the scene.
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_GE(log.count("", LogType::Error), 2);
}

TEST_F(CanvasManagerTest, UIManagerLoadsTheMainScreenOnceAndRaisesOnUICreatedOnce) {
    makeRoot();
    makeManager();
    // Registered before load is called, which builds the screen from this path.
    Resources::registerTemplate("ui/UIMain", [](Scene& s, Transform* p) { return s.createUIObject("UIMain", p); });
    auto* ui = scene().createObject("Game")->addComponent<UIManager>();
    ASSERT_TRUE(std::dynamic_pointer_cast<UIManager::StateWaiting>(ui->state()));

    std::vector<std::string> calls;
    ui->onUICreated.add([&] { calls.push_back("created"); });
    ui->load([&] { calls.push_back("loaded"); });
    // The event has already been raised by the first load, so this listener is not called, and the
    // second load does not raise it again.
    ui->onUICreated.add([&] { calls.push_back("late listener"); });
    ui->load([&] { calls.push_back("loaded again"); });
    // No frame has run, so loading finishes inside the first call, with the event ahead of the
    // callback. The second call's callback is dropped.
    EXPECT_EQ(calls, (std::vector<std::string>{"created", "loaded"}));

    auto loading = std::dynamic_pointer_cast<UIManager::StateLoading>(ui->state());
    ASSERT_TRUE(loading);
    ASSERT_TRUE(loading->ui());
    // The screen goes under the UI layer canvas, which is why this test needs a root and a
    // manager.
    EXPECT_EQ(loading->ui()->transform().parent(), &CanvasManager::Layers(Layer::UI)->transform());
}
