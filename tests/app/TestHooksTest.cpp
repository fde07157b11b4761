#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "app/MainScene.h"
#include "app/SceneDump.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

class SceneDumpTest : public test::EngineTest {
protected:
    // The entry of the object at `path`, or null.
    static Value entry(const Value& dump, const std::string& path) {
        for (const Value& e : dump)
            if (e["path"] == path) return e;
        return Value();
    }
};

}  // namespace

TEST_F(SceneDumpTest, RectanglesAreWindowPixelsFromTheTopLeftForWorldAndInterface) {
    backend().setScreenSize({540, 960});
    MainSceneObjects main = buildMainScenePresentation(scene());  // ortho size 5: 96 px a unit
    main.background->gameObject().setActive(false);

    // A 1 x 1 unit sprite one unit right of and two units above the centre of the view.
    GameObject* box = scene().createObject("Box");
    box->addComponent<SpriteRenderer>()->sprite = Sprite::fromRecipe({100, 100}, [](Painter&) {});
    box->transform().setPosition({1, 2, 0});

    // A 200 x 100 unit label at the canvas's top-left corner, the canvas scaled by 0.5.
    GameObject* label = scene().createUIObject("Label", &main.canvas->transform());
    label->setLayer(kUILayer);
    RectTransform* rt = label->rectTransform();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->sizeDelta = {200, 100};
    rt->anchoredPosition = {40, -60};
    label->addComponent<Text>()->text = "<b>12</b> coins";

    GameObject* hidden = scene().createObject("Hidden");
    hidden->addComponent<SpriteRenderer>();
    hidden->setActive(false);
    scene().createObject("Empty");  // a plain transform: nothing to show
    frames(1);

    Value dump = dumpScene(scene());
    Value b = entry(dump, "Box");
    ASSERT_TRUE(b.is_object());
    EXPECT_EQ(b["name"], "Box");
    EXPECT_EQ(b["rect"], Value::array({270 + 96 - 48, 480 - 192 - 48, 96, 96}));
    EXPECT_TRUE(b["text"].is_null());

    Value l = entry(dump, "Canvas/Label");
    ASSERT_TRUE(l.is_object());
    EXPECT_EQ(l["rect"], Value::array({20, 30, 100, 50}));
    EXPECT_EQ(l["text"], "12 coins") << "what the text shows, without its tags";

    EXPECT_TRUE(entry(dump, "Hidden").is_null());
    EXPECT_TRUE(entry(dump, "Empty").is_null());
    EXPECT_TRUE(entry(dump, "Canvas")["rect"] == Value::array({0, 0, 540, 960}));
}

TEST(InputScriptParse, EventsComeInTimeOrderInWindowPixels) {
    std::string error;
    auto events = parseInputScript(R"([{"at": 2, "kind": "up", "x": 5, "y": 6},
                                       {"at": 1, "kind": "down", "x": 1.5, "y": 2},
                                       {"at": 1, "kind": "move", "x": 3, "y": 4, "note": "extra members are fine"}])",
                                   error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ((*events)[0].position, glm::vec2(1.5f, 2));
    EXPECT_EQ((*events)[1].kind, PointerEvent::Kind::Move);  // ties keep the file's order
    EXPECT_EQ((*events)[2].kind, PointerEvent::Kind::Up);
    EXPECT_TRUE(parseInputScript("[]", error)->empty());
}

class InputScriptTest : public test::EngineTest {};

TEST_F(InputScriptTest, APressAndAReleaseInOneFrameReachTheGameAsAClickOverTwoFrames) {
    backend().setScreenSize({540, 960});
    std::vector<PointerEvent> events{{0.5, PointerEvent::Kind::Down, {100, 200}},
                                     {0.5, PointerEvent::Kind::Up, {100, 200}},
                                     {1.0, PointerEvent::Kind::Move, {120, 260}}};
    InputScript script(events, InputScript::backendSink());
    std::vector<std::string> seen;
    while (Time::time() < 1.2) {
        script.feed(Time::time());
        frames(1);
        if (Input::getMouseButtonDown(0)) seen.push_back("down");
        if (Input::getMouseButtonUp(0)) seen.push_back("up");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(script.done());
    // Window pixels from the top left; the input layer counts from the bottom left.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(120, 960 - 260));
}
