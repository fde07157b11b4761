// The steps that show something: the hand on a button behind the blocker, the hand on an
// object of the play field, the ghost's looping drag, and the pointers they share.

#include <gtest/gtest.h>

#include <memory>

#include "TutorialGame.h"
#include "app/SceneDump.h"
#include "engine/base/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "tutorial/DragonatorWorld.h"
#include "tutorial/Tapigator3D.h"
#include "tutorial/TapigatorButton.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/WaitForBool.h"

using namespace vantrel;

namespace {

class PointerSteps : public test::TutorialGame {
protected:
    int lootCount() { return static_cast<int>(loot().lootList().size()); }
    std::string parentName(const std::string& name) {
        GameObject* g = find(name);
        return g && g->transform().parent() ? g->transform().parent()->gameObject().name() : "";
    }
    // The member `key` of the scene dump's entry for the object named `name`.
    Value dumped(const std::string& name, const std::string& key) {
        for (const Value& e : dumpScene(scene()))
            if (e["name"] == name) return e.contains(key) ? e[key] : Value();
        return Value();
    }
};

}  // namespace

TEST_F(PointerSteps, AButtonStepWaitsForItsClicksBehindTheBlocker) {
    boot();
    me().currencies().get(1)->set("amount", 1e6);  // every click can buy
    struct Case {
        int repeats;
        int clicksNeeded;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.repeats);
        callbacks = 0;
        int before = lootCount();
        RectTransform* button = find("coinContainer")->rectTransform();
        glm::vec2 placedAt = button->anchoredPosition, anchor = button->anchorMin;
        play(std::make_shared<TapigatorButton>("Pointer", "coinContainer", true, c.repeats));
        frames(2);
        ASSERT_TRUE(exists("TutorialBlocker"));
        EXPECT_EQ(parentName("coinContainer"), "TutorialBlocker");
        EXPECT_EQ(dumped("Pointer", "target"), "coinContainer");
        for (int i = 1; i <= c.clicksNeeded; ++i) {
            EXPECT_EQ(callbacks, 0);
            click("coinContainer");
        }
        EXPECT_EQ(callbacks, 1);
        frames(1);
        // Each click still bought a loot; everything the step put up is gone.
        EXPECT_EQ(lootCount(), before + c.clicksNeeded);
        EXPECT_FALSE(exists("TutorialBlocker"));
        EXPECT_FALSE(exists("Pointer"));
        EXPECT_EQ(parentName("coinContainer"), "bottomArea");
        EXPECT_EQ(button->anchorMin, anchor);
        EXPECT_NEAR(glm::distance(button->anchoredPosition, placedAt), 0.0f, 1e-3f);
    }
}

TEST_F(PointerSteps, TheHandPointsDownOntoTheButtonsTopEdgeClearOfItsPrice) {
    boot();
    play(std::make_shared<TapigatorButton>("Pointer", "coinContainer", true, 1));
    frames(120);
    GameObject* pointer = find("Pointer");
    ASSERT_TRUE(pointer);
    glm::vec3 button[4], price[4];
    RectLayout::worldCorners(*find("coinContainer")->rectTransform(), button);
    RectLayout::worldCorners(*find("nextPrice")->rectTransform(), price);
    // The hands are drawn with their fingertip on the rotator.
    glm::vec2 tip(pointer->transform().find("rotator")->position());
    // On the middle of the top edge, the finger pointing straight down, so the hand lies
    // above the button and the price below the fingertip stays whole.
    EXPECT_NEAR(tip.x, (button[1].x + button[2].x) / 2, 1e-2f);
    EXPECT_NEAR(tip.y, button[1].y, 1e-2f);
    EXPECT_NEAR(std::abs(std::remainder(pointer->transform().find("rotator")->eulerAngles().z, 360.0f)), 180.0f, 1e-3f);
    EXPECT_GT(tip.y, price[1].y);
}

TEST_F(PointerSteps, AButtonLiftedWhileTheScreenTurnsGoesBackWhereItsScreenPutsIt) {
    boot();
    play(std::make_shared<TapigatorButton>("Pointer", "coinContainer", true, 1));
    frames(2);
    backend().setScreenSize({960, 540});
    seconds(1);
    click("coinContainer");
    ASSERT_EQ(callbacks, 1);
    frames(2);
    // Where the main screen puts the buy button in landscape: right of the board, level with it.
    RectTransform* button = find("coinContainer")->rectTransform();
    EXPECT_EQ(parentName("coinContainer"), "bottomArea");
    EXPECT_EQ(button->anchorMin, glm::vec2(0.5f, 0.5f));
    EXPECT_GT(screenOf("coinContainer").x, 960 * 0.6f);
    EXPECT_NEAR(screenOf("coinContainer").y, screenOf("Platform 1").y - (screenOf("Platform 1").y - screenOf("Platform 3").y) * 0.5f,
                540 * 0.1f);
}

TEST_F(PointerSteps, TheBlockerLetsOnlyTheTargetThrough) {
    boot();
    put(1, 0);
    put(1, 1);
    double balance = coins();
    play(std::make_shared<TapigatorButton>("Pointer", "coinContainer", true, 1));
    frames(2);
    // A tap on a loot pays nothing and a drag merges nothing.
    click(screenOf("Platform 1"));
    drag(screenOf("Platform 1"), screenOf("Platform 2"));
    frames(30);
    EXPECT_EQ(coins(), balance);
    EXPECT_EQ(platform(0)->loot()->level(), 1);
    EXPECT_EQ(platform(1)->loot()->level(), 1);
    EXPECT_EQ(callbacks, 0);
    click("coinContainer");
    EXPECT_EQ(callbacks, 1);
    frames(2);
    double bought = coins();
    EXPECT_LT(bought, balance);
    click(screenOf("Platform 1"));
    frames(2);
    EXPECT_GT(coins(), bought) << "a tap on a loot pays again once the blocker is gone";
}

TEST_F(PointerSteps, APointerNotClearedTravelsToTheNextStepAndGlidesToItsTarget) {
    boot();
    play(std::make_shared<TapigatorButton>("Pointer", "coinContainer", false, 1));
    frames(30);
    GameObject* pointer = find("Pointer");
    ASSERT_TRUE(pointer);
    click("coinContainer");
    ASSERT_EQ(callbacks, 1);
    frames(1);
    ASSERT_EQ(find("Pointer"), pointer);
    EXPECT_EQ(parentName("Pointer"), "TopMost");

    play(std::make_shared<Tapigator3D>("Pointer", "Platform 4", CameraFinder::Main(), true, 1));
    EXPECT_EQ(find("Pointer"), pointer) << "the same pointer object serves the next step";
    EXPECT_EQ(dumped("Pointer", "target"), "Platform 4");
    // Toward the platform at most 0.3 interface units a frame, turned toward it on the way.
    glm::vec2 goal = glm::vec2(ScreenPosition::Create(find("Platform 4"), CameraFinder::Main(), CameraFinder::UI())->position());
    float last = glm::distance(glm::vec2(pointer->transform().position()), goal);
    ASSERT_GT(last, 1.0f);
    frames(1);
    float now = glm::distance(glm::vec2(pointer->transform().position()), goal);
    EXPECT_NEAR(last - now, TutorialArrow::kStep, 1e-3);
    glm::vec2 way = goal - glm::vec2(pointer->transform().position());
    float expected = glm::degrees(std::atan2(way.y, way.x)) - 90.0f;
    float turned = pointer->transform().find("rotator")->eulerAngles().z;
    EXPECT_NEAR(std::remainder(turned - expected, 360.0f), 0.0f, 0.5f);
    frames(60);
    EXPECT_LT(glm::distance(glm::vec2(pointer->transform().position()), goal), 1e-3);
}

TEST_F(PointerSteps, ATapStepCountsPressesOnItsTargetOnlyAndAHeldPressOnce) {
    boot();
    seconds(2);  // the camera has fitted the board: platforms stay where the clicks go
    auto step = std::make_shared<Tapigator3D>("Pointer", "Platform 1", CameraFinder::Main(), true, 10);
    play(step);
    frames(2);
    for (int i = 0; i < 3; ++i) click(screenOf("Platform 2"));
    click("coinContainer");
    EXPECT_EQ(step->repeatsLeft(), 10);
    // Held for half a second: one tap.
    backend().mouseMove(screenOf("Platform 1"));
    backend().mouseDown();
    frames(30);
    backend().mouseUp();
    frames(2);
    EXPECT_EQ(step->repeatsLeft(), 9);
    // A finger held as long: one more.
    backend().touchDown(0, screenOf("Platform 1"));
    frames(30);
    backend().touchUp(0, screenOf("Platform 1"));
    frames(2);
    EXPECT_EQ(step->repeatsLeft(), 8);
    for (int i = 0; i < 7; ++i) click(screenOf("Platform 1"));
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(exists("TouchTracker"));
    click(screenOf("Platform 1"));
    EXPECT_EQ(callbacks, 1);
    click(screenOf("Platform 1"));
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(exists("TouchTracker"));
    EXPECT_FALSE(exists("Pointer"));
}

TEST_F(PointerSteps, TheGhostLoopsTheDragUntilTheConditionHolds) {
    boot();
    // Two marks 500 interface units apart, seen by the interface camera itself.
    Camera* ui = CameraFinder::UI();
    glm::vec3 centre = ui->transform().position() + glm::vec3(0, 0, 500);
    scene().createObject("From")->transform().setPosition(centre + glm::vec3(-250, 0, 0));
    scene().createObject("To")->transform().setPosition(centre + glm::vec3(250, 0, 0));
    bool merged = false;
    auto step = std::make_shared<DragonatorWorld>("Pointer", "From", ui, "To", ui, "Ghost1",
                                                  std::make_shared<WaitForBool>([&] { return merged; }), false, 1.0f);
    play(step);
    GameObject* ghost = step->ghost();
    ASSERT_TRUE(ghost);
    EXPECT_EQ(dumped("Ghost1", "from"), "From");
    EXPECT_EQ(dumped("Ghost1", "to"), "To");
    EXPECT_EQ(find("Pointer")->transform().parent(), &ghost->transform()) << "the pointer rides the ghost";
    auto x = [&] { return ghost->transform().position().x - centre.x; };
    double start = Time::time();
    auto until = [&](double t) { seconds(start + t - Time::time()); };
    until(0.9);
    EXPECT_NEAR(x(), -250, 1e-3);  // resting on the first mark
    until(51);
    EXPECT_NEAR(x(), 0, 1);  // half way after 1 + 50 s: 100 s for the whole way
    until(101.5);
    EXPECT_NEAR(x(), 250, 1e-3);  // resting on the second mark
    until(103.5);
    EXPECT_NEAR(x(), -250, 1e-3);  // and round again
    EXPECT_EQ(callbacks, 0);
    glm::vec2 ridden = screenOf("Pointer");
    merged = true;
    seconds(0.2);
    EXPECT_EQ(callbacks, 1);
    frames(1);
    EXPECT_FALSE(exists("Ghost1"));
    // Not cleared: left on the TopMost layer where it was on screen.
    EXPECT_EQ(parentName("Pointer"), "TopMost");
    EXPECT_LT(glm::distance(screenOf("Pointer"), ridden), 0.5f);
}

TEST_F(PointerSteps, AStepWaitsForItsTargetToExist) {
    boot();
    play(std::make_shared<TapigatorButton>("Pointer", "laterButton", true, 1));
    seconds(2);
    EXPECT_FALSE(exists("TutorialBlocker"));
    EXPECT_FALSE(exists("Pointer"));
    // The button comes later (a screen that opens): the step starts within a tenth of a second.
    GameObject* later = scene().createUIObject("laterButton", &find("bottomArea")->transform());
    later->addComponent<Image>();
    later->addComponent<Button>();
    seconds(0.15);
    EXPECT_TRUE(exists("TutorialBlocker"));
    EXPECT_EQ(dumped("Pointer", "target"), "laterButton");
    EXPECT_EQ(parentName("laterButton"), "TutorialBlocker");
}

TEST_F(PointerSteps, TheHandSwitchesItsPictureEveryHalfSecond) {
    boot();
    play(std::make_shared<TapigatorButton>("Pointer", "coinContainer", true, 1));
    GameObject* pointer = find("Pointer");
    ASSERT_TRUE(pointer);
    GameObject& pressing = pointer->transform().find("rotator/hand1")->gameObject();
    GameObject& lifted = pointer->transform().find("rotator/hand2")->gameObject();
    // Sample every 0.1 s for 3 s, between the half seconds: exactly one picture shows, and it
    // changes from one half second to the next, never inside one.
    seconds(0.05);
    bool shown = pressing.activeSelf();
    int halves = 0;
    for (int i = 1; i < 30; ++i) {
        seconds(0.1);
        ASSERT_NE(pressing.activeSelf(), lifted.activeSelf()) << i;
        double at = 0.05 + 0.1 * i;
        bool newHalf = static_cast<int>(at / 0.5) != static_cast<int>((at - 0.1) / 0.5);
        if (newHalf) ++halves;
        EXPECT_EQ(pressing.activeSelf() != shown, newHalf) << "at " << at << " s";
        shown = pressing.activeSelf();
    }
    EXPECT_EQ(halves, 5);
}
