/*
 * Exercises the scene helpers: building objects from templates, measuring them for a camera,
 * turning various sources into positions, and reaching the device for vibration and the store
 * page. Most tests make one or two objects and compare the returned value directly, without
 * running frames. Some of the state is shared beyond a single test, namely the current user and
 * the fallback names, and has to be put back afterwards.
 */
#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/scene/Resources.h"
#include "store/Schema.h"
#include "store/User.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"
#include "ui/ABAnimation.h"
#include "ui/SceneHelpers.h"

using namespace vantrel;

namespace {

class SceneHelpersTest : public test::EngineTest {
protected:
    // The vibration test makes a local User the current one, and it is gone by now. The pointer is
    // dropped before the engine is taken down.
    void TearDown() override {
        Game::SetMe(nullptr);
        EngineTest::TearDown();
    }
    Camera* camera(const char* name, glm::vec3 pos, float size) {
        GameObject* g = scene().createObject(name);
        g->transform().setPosition(pos);
        auto* c = g->addComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = size;
        return c;
    }
};

}  // namespace

TEST_F(SceneHelpersTest, CreateCopiesTemplatesAndLogsMissingPathsOnce) {
    int built = 0;
    Resources::registerTemplate("test/crate", [&](Scene& s, Transform* parent) {
        ++built;
        return s.createObject("crate", parent);
    });
    // Two calls on one path must give two separate objects, with the template run for each.
    GameObject* a = Helpers::Create("test/crate");
    GameObject* b = Helpers::Create("test/crate");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(built, 2);

    test::LogCapture log;
    EXPECT_EQ(Helpers::Create("test/nothing"), nullptr);
    EXPECT_EQ(log.count("Cannot locate test/nothing", LogType::Log), 1);
    EXPECT_EQ(log.entries().size(), 2u);  // and the reason
    // A template registered later under the missing path is not looked for again.
    Resources::registerTemplate("test/nothing", [](Scene& s, Transform* p) { return s.createObject("late", p); });
    EXPECT_EQ(Helpers::Create("test/nothing"), nullptr);
}

TEST_F(SceneHelpersTest, CalculateOrthoSizeLetsTheWiderSideDecide) {
    backend().setScreenSize({1080, 1920});
    auto box = Bounds::fromMinMax({-2, -1, 0}, {2, 1, 0});
    // The box is 4 wide and 2 high on a screen with a ratio of 0.5625. Half the width needs 2 /
    // 0.5625 = 3.556, which is more than the 1 needed for half the height.
    EXPECT_NEAR(Helpers::CalculateOrthoSize(box, false, 0, 0, 0, 0), 2.0f * 1920 / 1080, 1e-5f);
    EXPECT_NEAR(Helpers::CalculateOrthoSize(box, true, 0, 0, 0, 0), 3.5555f, 1e-3f);  // no cut-outs on desktop
    // A tall box: the vertical extent with its padding decides.
    auto tall = Bounds::fromMinMax({-1, -3, 0}, {1, 5, 0});
    // Half the width would need just 1 / 0.5625 = 1.78 here, so the result comes from the vertical
    // side.
    EXPECT_NEAR(Helpers::CalculateOrthoSize(tall, false, 0.5f, 0, 0.1f, 0), 7.5f, 1e-5f);
}

TEST_F(SceneHelpersTest, BoundsJoinCollidersOfObjectsAndChildren) {
    GameObject* a = scene().createObject("a");
    a->addComponent<BoxCollider>();  // (-0.5..0.5)^3
    GameObject* child = scene().createObject("child", &a->transform());
    child->transform().setLocalPosition({3, 0, 0});
    child->addComponent<BoxCollider>();
    GameObject* bare = scene().createObject("bare");

    // The null entry is skipped. With the last argument false the child is left out, so the box
    // ends at 0.5.
    Bounds self = Helpers::Bounds({a, nullptr}, Helpers::BoundingMethod::Collider, false);
    EXPECT_EQ(self.max(), glm::vec3(0.5f));
    // With children included the box reaches x = 3.5: the child stands at 3 and its collider adds
    // 0.5.
    Bounds all = Helpers::Bounds({nullptr, a}, Helpers::BoundingMethod::Collider, true);
    EXPECT_EQ(all.max(), glm::vec3(3.5f, 0.5f, 0.5f));
    EXPECT_EQ(all.min(), glm::vec3(-0.5f));
    // An object without a collider adds nothing, and the result is an empty box at the origin
    // instead of an error.
    Bounds none = Helpers::Bounds({bare}, Helpers::BoundingMethod::Collider, true);
    EXPECT_EQ(none.center, glm::vec3(0.0f));
    EXPECT_EQ(none.extents, glm::vec3(0.0f));
}

TEST_F(SceneHelpersTest, ScreenPositionResolvesNamesListsAndCameras) {
    GameObject* coin = scene().createObject("coinContainer");
    coin->transform().setPosition({1, 2, 3});

    // A name that finds nothing gives the origin. That could also be a real position, so
    // useDefault tells the two apart.
    EXPECT_EQ(ScreenPosition::Create(std::string("noSuchThing"))->position(), glm::vec3(0.0f));
    EXPECT_TRUE(ScreenPosition::Create(std::string("noSuchThing"))->useDefault());
    // The entries are tried in order: the first names no object, the second is not a string, and
    // the third is found.
    EXPECT_EQ(ScreenPosition::Create(std::string(R"(["missing", 7, "coinContainer"])"))->position(),
              glm::vec3(1, 2, 3));
    // Text that starts like a list but cannot be parsed ends up at the default as well.
    EXPECT_EQ(ScreenPosition::Create(std::string("[broken"))->position(), glm::vec3(0.0f));
    // A list nested deeper than any real one is refused whole, even with a good name first.
    std::string deep = std::string(R"(["coinContainer", )") + std::string(5000, '[') + std::string(5000, ']') + "]";
    EXPECT_TRUE(ScreenPosition::Create(deep)->useDefault());
    EXPECT_EQ(ScreenPosition::Create(coin)->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(ScreenPosition::Create(glm::vec3(4, 5, 6))->position(), glm::vec3(4, 5, 6));
    EXPECT_TRUE(ScreenPosition::Create(ScreenPosition::Source{})->useDefault());
    // Something that is already a ScreenPosition is returned as it is, not wrapped again.
    auto same = ScreenPosition::Create(&coin->transform());
    EXPECT_EQ(ScreenPosition::Create(same), same);

    // The fallback names stand in for a name that finds nothing.
    ABAnimation::DefaultFallbackLocation = {"gone", "coinContainer"};
    EXPECT_EQ(ScreenPosition::Create(std::string("noSuchThing"))->position(), glm::vec3(1, 2, 3));
    ABAnimation::DefaultFallbackLocation.clear();

    // Seen by a world camera of size 5 and placed for an interface camera of size 10 at another
    // spot: the same viewport point, so twice as far from that camera's centre.
    Camera* world = camera("Main Camera", {0, 0, -10}, 5);
    Camera* ui = camera("UI Camera", {100, 0, -10}, 10);
    // The coin is 1 right of and 2 above the world camera's centre. A camera of twice the size
    // doubles that to 2 and 4, and its own place at x = 100 gives 102 and 4.
    glm::vec3 p = ScreenPosition::Create(coin, world, ui)->position();
    EXPECT_NEAR(p.x, 102.0f, 1e-4f);
    EXPECT_NEAR(p.y, 4.0f, 1e-4f);
    // Without a camera that sees the point, it is taken as a screen point.
    glm::vec3 s = ScreenPosition::Create(glm::vec3(270, 480, 10), nullptr, world)->position();
    EXPECT_NEAR(s.x, 0.0f, 1e-4f);
    EXPECT_NEAR(s.y, 0.0f, 1e-4f);

    EXPECT_EQ(CameraFinder::Main(), world);
    EXPECT_EQ(CameraFinder::UI(), ui);
}

TEST_F(SceneHelpersTest, VibrationFollowsThePlayersChoice) {
    auto rec = std::make_unique<RecordingHaptics>();
    // Ownership moves to Haptics in the next line, so a plain pointer is kept to read the recorded
    // calls.
    RecordingHaptics* haptics = rec.get();
    Haptics::install(std::move(rec));
    Config::ZorvaneSchema()["User"]["default"] = {};  // as authentication adds it
    User me("player-1");
    // Game keeps a pointer to this local, which TearDown clears.
    Game::SetMe(&me);

    EXPECT_TRUE(Helpers::VibrateEnabled());
    Helpers::Vibrate(HapticTypes::Success);
    Helpers::SetVibrateEnabled(false);
    // The stored value is reversed: 1 means that vibration is off. A new user without a choice
    // counts as on.
    EXPECT_EQ(me.defaultRow()->get<int32_t>("vibrate"), 1);
    EXPECT_FALSE(Helpers::VibrateEnabled());
    Helpers::Vibrate(HapticTypes::Failure);
    Helpers::SetVibrateEnabled(true);
    Helpers::Vibrate(HapticTypes::LightImpact);
    // The failure pulse is missing because it was asked for while vibration was off.
    EXPECT_EQ(haptics->calls, (std::vector<HapticTypes>{HapticTypes::Success, HapticTypes::LightImpact}));
}

TEST_F(SceneHelpersTest, OpenAppStoreOnTheDesktopOnlyLogs) {
    test::LogCapture log;
    Helpers::OpenAppStore();
    EXPECT_EQ(log.count("App Store", LogType::Log), 1);
    // Nothing may be opened: the desktop run ends with the log line.
    EXPECT_TRUE(Application::lastOpenedURL().empty());
}
