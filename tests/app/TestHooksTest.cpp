/*
 * Checks the tools that let a run be driven and inspected from outside: the JSON dump of the
 * scene, the script of pointer events, and the hooks that write dumps at set times. The dump tests
 * build a small scene, run a frame so that layout is settled, and compare window rectangles with
 * hand-worked numbers. The script tests feed events by game time before each frame, while the hook
 * tests call the hooks after each frame and read the resulting file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/InputScript.h"
#include "app/MainScene.h"
#include "app/SceneDump.h"
#include "app/TestHooks.h"
#include "engine/base/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

class SceneDumpTest : public test::EngineTest {
protected:
    // The entry of the object at `path`, or null.
    static Value entry(const Value& dump, const std::string& path) {
        // Searches the list in order, so if two objects share a path the first one is returned.
        // Tests here give their objects distinct names.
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
    // A recipe of 100 x 100 makes a sprite one unit wide and high, which is 96 pixels at this view
    // size.
    box->addComponent<SpriteRenderer>()->sprite = Sprite::fromRecipe({100, 100}, [](Painter&) {});
    box->transform().setPosition({1, 2, 0});

    // A 200 x 100 unit label at the canvas's top-left corner, the canvas scaled by 0.5.
    GameObject* label = scene().createUIObject("Label", &main.canvas->transform());
    label->setLayer(kUILayer);
    RectTransform* rt = label->rectTransform();
    // With both anchors and the pivot at the top left, the position is the offset of the label's
    // own corner. Interface y points up, so -60 means 60 units down.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->sizeDelta = {200, 100};
    rt->anchoredPosition = {40, -60};
    label->addComponent<Text>()->text = "<b>12</b> coins";
    // A label inside a faded-out group is active but does not show.
    GameObject* faded = scene().createUIObject("Faded", &main.canvas->transform());
    // Opacity 0 hides the group but leaves it active, so its children are still dumped, with an
    // alpha of 0.
    faded->addComponent<CanvasGroup>()->alpha = 0.0f;
    scene().createUIObject("Inside", &faded->transform())->addComponent<Text>()->text = "hidden";

    GameObject* hidden = scene().createObject("Hidden");
    hidden->addComponent<SpriteRenderer>();
    hidden->setActive(false);
    scene().createObject("Empty");  // a plain transform: nothing to show
    // One frame lets the canvas work out its scale and layout before the rectangles are read.
    frames(1);

    Value dump = dumpScene(scene());
    Value b = entry(dump, "Box");
    ASSERT_TRUE(b.is_object());
    EXPECT_EQ(b["name"], "Box");
    // The window centre is (270, 480). One unit right and two up moves it by 96 and -192 pixels,
    // and half the sprite's size, 48, is taken off to get the top-left corner.
    EXPECT_EQ(b["rect"], Value::array({270 + 96 - 48, 480 - 192 - 48, 96, 96}));
    EXPECT_TRUE(b["text"].is_null());

    Value l = entry(dump, "Canvas/Label");
    ASSERT_TRUE(l.is_object());
    // At a canvas scale of 0.5, the offset (40, 60) becomes (20, 30) and the size 200 x 100
    // becomes 100 x 50.
    EXPECT_EQ(l["rect"], Value::array({20, 30, 100, 50}));
    EXPECT_EQ(l["text"], "12 coins") << "what the text shows, without its tags";
    EXPECT_EQ(l["alpha"], 1.0);
    EXPECT_EQ(entry(dump, "Canvas/Faded/Inside")["alpha"], 0.0);
    EXPECT_FALSE(b.contains("alpha")) << "world objects have no group opacity";

    EXPECT_TRUE(entry(dump, "Hidden").is_null());
    EXPECT_TRUE(entry(dump, "Empty").is_null());
    EXPECT_TRUE(entry(dump, "Canvas")["rect"] == Value::array({0, 0, 540, 960}));
}

TEST_F(SceneDumpTest, ATextTellsWhereItsLinesSitAndWhetherTheyFitItsBox) {
    backend().setScreenSize({540, 960});
    MainSceneObjects main = buildMainScenePresentation(scene());
    // Makes labels that share one box and differ only in text and in what happens to lines that do
    // not fit in height.
    auto label = [&](const std::string& name, const std::string& text, VerticalWrapMode vertical) {
        GameObject* g = scene().createUIObject(name, &main.canvas->transform());
        g->setLayer(kUILayer);
        g->rectTransform()->sizeDelta = {400, 100};
        auto* t = g->addComponent<Text>();
        t->text = text;
        t->fontSize = 40;
        t->alignment = TextAnchor::MiddleCenter;
        t->verticalOverflow = vertical;
        return t;
    };
    label("Short", "Kaufen", VerticalWrapMode::Truncate);
    // The same long text is used twice: Truncate drops the lines that do not fit, while Overflow
    // draws them beyond the box. The dump has to tell these apart.
    label("Cut", "Personalisierte Werbung und Benachrichtigungen jederzeit ausschalten", VerticalWrapMode::Truncate);
    label("Spill", "Personalisierte Werbung und Benachrichtigungen jederzeit ausschalten", VerticalWrapMode::Overflow);
    frames(1);

    Value dump = dumpScene(scene());
    // Rectangles are x, y, width and height, so the far edges are compared as sums. Touching edges
    // count as inside.
    auto within = [](const Value& inner, const Value& outer) {
        return inner[0] >= outer[0] && inner[1] >= outer[1] &&
               inner[0].get<double>() + inner[2].get<double>() <= outer[0].get<double>() + outer[2].get<double>() &&
               inner[1].get<double>() + inner[3].get<double>() <= outer[1].get<double>() + outer[3].get<double>();
    };
    Value shortText = entry(dump, "Canvas/Short");
    EXPECT_TRUE(shortText["fits"].get<bool>());
    EXPECT_TRUE(within(shortText["textRect"], shortText["rect"])) << shortText.dump();
    // The text rectangle must be narrower than the box, or it would merely repeat the box.
    EXPECT_LT(shortText["textRect"][2].get<double>(), shortText["rect"][2].get<double>()) << "the lines, not the box";
    EXPECT_FALSE(entry(dump, "Canvas/Cut")["fits"].get<bool>()) << "lines were dropped";
    Value spill = entry(dump, "Canvas/Spill");
    // Here the lines are all drawn, so the overflow shows in the rectangle reaching outside the
    // box.
    EXPECT_FALSE(within(spill["textRect"], spill["rect"])) << spill.dump();
    EXPECT_FALSE(entry(dump, "Canvas")["fits"].is_boolean()) << "only texts have lines";
}

TEST(InputScriptParse, EventsComeInTimeOrderInWindowPixels) {
    std::string error;
    // The first event listed is the latest one, so the result must be sorted by time. Two events
    // share the time 1 to show that the sort is stable.
    auto events = parseInputScript(R"([{"at": 2, "kind": "up", "x": 5, "y": 6},
                                       {"at": 1, "kind": "down", "x": 1.5, "y": 2},
                                       {"at": 1, "kind": "move", "x": 3, "y": 4, "note": "extra members are fine"}])",
                                   error);
    // Ends the test with the parser's message if nothing came back, before the result is
    // dereferenced.
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ((*events)[0].position, glm::vec2(1.5f, 2));
    EXPECT_EQ((*events)[1].kind, PointerEvent::Kind::Move);  // ties keep the file's order
    EXPECT_EQ((*events)[2].kind, PointerEvent::Kind::Up);
    // An empty list is a valid script with no events, distinct from a failed parse.
    EXPECT_TRUE(parseInputScript("[]", error)->empty());
}

class InputScriptTest : public test::EngineTest {};

TEST_F(InputScriptTest, APressAndAReleaseInOneFrameReachTheGameAsAClickOverTwoFrames) {
    backend().setScreenSize({540, 960});
    // The press and the release carry the same time, so both are due in the same feed.
    std::vector<PointerEvent> events{{0.5, PointerEvent::Kind::Down, {100, 200}},
                                     {0.5, PointerEvent::Kind::Up, {100, 200}},
                                     {1.0, PointerEvent::Kind::Move, {120, 260}}};
    InputScript script(events, InputScript::backendSink());
    std::vector<std::string> seen;
    while (Time::time() < 1.2) {
        // Events are fed before the frame runs, so that the frame's input step can pick them up.
        // The button states are read afterwards, while they still describe that frame.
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

// The names of the objects in the dump file.
std::vector<std::string> dumpedNames(const std::string& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    for (const Value& e : Value::parse(in)) names.push_back(e["name"]);
    return names;
}

class DumpEveryTest : public test::EngineTest {
protected:
    // Runs `hooks` after every frame until game time `until`, creating a sprite object named
    // `name` once game time reaches `createAt`.
    void play(TestHooks& hooks, double until, double createAt, const std::string& name) {
        // The flag is local, so each call creates its object at most once.
        bool made = false;
        while (Time::unscaledTime() < until) {
            frames(1);
            if (!made && Time::unscaledTime() >= createAt) {
                scene().createObject(name)->addComponent<SpriteRenderer>();
                made = true;
            }
            // The object is created before the hooks run, so a dump made in this frame can already
            // contain it. A failed ASSERT returns from this helper only, not from the test that
            // called it.
            ASSERT_TRUE(hooks.afterFrame(false));
        }
    }
};

TEST_F(DumpEveryTest, ARepeatedDumpFollowsTheSceneWhileASingleOneStaysAsItWasWritten) {
    struct Case {
        double every;
        bool seesLateObject;
    } cases[] = {{0.0, false}, {0.5, true}};
    for (const Case& c : cases) {
        // Both cases run in the same engine, whose clock goes on, so all times are counted from
        // here. The tag keeps their files and objects apart.
        double t0 = Time::unscaledTime();
        std::string tag = std::to_string(c.every);
        AppOptions options;
        options.dumpScene = dataDir.path() + "/dump-" + tag + ".json";
        options.screenshotAt = t0 + 1.0;
        options.dumpEvery = c.every;
        TestHooks hooks(options);
        ASSERT_FALSE(hooks.prepare());
        hooks.start();
        // The early object appears at 0.5 s, before the first dump at 1.0 s, so both kinds of run
        // must contain it. Play stops near 0.9 s to show that no file exists yet.
        play(hooks, t0 + 0.9, t0 + 0.5, "Early" + tag);
        EXPECT_FALSE(std::filesystem::exists(options.dumpScene)) << "nothing before --at";
        // The late object comes at 1.4 s, after the first dump. With a dump every 0.5 s the ones
        // due near 1.5 and 2.0 s include it, while a single dump stays as it was at 1.0 s.
        play(hooks, t0 + 2.2, t0 + 1.4, "Late" + tag);
        // Finishing comes before the file is read, because a dump may still be waiting to be
        // written.
        ASSERT_TRUE(hooks.finish()) << "repeated dumps are written on their own thread";
        auto names = dumpedNames(options.dumpScene);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Early" + tag), 1);
        // The early object is still in the scene when the file is rewritten, so it is counted once
        // in both cases; only the late one tells them apart.
        EXPECT_EQ(std::count(names.begin(), names.end(), "Late" + tag), c.seesLateObject ? 1 : 0) << "every " << tag;
    }
}
