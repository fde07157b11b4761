/*
 * Checks the platforms from the grid arithmetic up to the loaded board. The first two tests call
 * Layout directly with a count, a screen size and a spacing; the rest load the board from the
 * player's record and look at places, types, loot, labels and the camera. Rows added or tables
 * replaced before loadBoard shape what it builds, while later changes act on live platforms.
 */
#include <gtest/gtest.h>

#include "engine/text/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "gameplay/GameplayFixture.h"

using namespace vantrel;

namespace {

class PlatformTest : public test::GameplayTest {
protected:
    // Adds rows until the player has n platforms, before loading.
    void havePlatforms(int n) {
        while (me->platforms().count() < n) me->platforms().createAutoIncrement(Value{{"type", 1}});
    }
};

// One expected grid; cols x rows may exceed n, as when 5 platforms leave one cell of a 2 x 3 grid
// empty.
struct LayoutCase {
    int n;
    glm::ivec2 screen;
    int cols, rows;
};

TEST(PlatformLayout, GridFollowsTheTableOfLayouts) {
    const glm::ivec2 portrait{1080, 1920}, tall{1440, 3040}, landscape{1920, 1080};
    const LayoutCase cases[] = {
        {1, portrait, 1, 1},  {1, landscape, 1, 1}, {3, portrait, 1, 3},   {3, landscape, 2, 2},
        {4, portrait, 2, 2},  {4, landscape, 2, 2}, {5, portrait, 2, 3},   {5, landscape, 2, 3},
        {9, portrait, 3, 3},  {9, landscape, 3, 3}, {13, portrait, 3, 5},  {13, landscape, 3, 5},
        {16, portrait, 3, 6}, {16, tall, 3, 6},     {16, landscape, 4, 4}, {17, portrait, 4, 5},
        {17, landscape, 4, 5},
    };
    for (const LayoutCase& c : cases) {
        PlatformGrid g = PlatformManager::Layout(c.n, c.screen, 1.4f);
        EXPECT_EQ(g.cols, c.cols) << c.n << " platforms on " << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(g.rows, c.rows) << c.n << " platforms on " << c.screen.x << "x" << c.screen.y;
        EXPECT_EQ(static_cast<int>(g.positions.size()), c.n);
    }
    EXPECT_TRUE(PlatformManager::Layout(0, portrait, 1.4f).positions.empty());
    // A screen of zero size must still give every platform a place.
    EXPECT_TRUE(PlatformManager::Layout(4, {0, 0}, 1.4f).positions.size() == 4);
}

TEST(PlatformLayout, FourFillTwoRowsAndAFifthStartsTheThirdAtTheLeft) {
    PlatformGrid four = PlatformManager::Layout(4, {540, 960}, 1.4f);
    // Columns lie 1.4 apart around x = 0, hence -0.7 and 0.7. Rows are centred on y = 0.7: two
    // rows stand at 1.4 and 0, three at 2.1, 0.7 and -0.7.
    const glm::vec3 expected[] = {{-0.7f, 1.4f, 0}, {0.7f, 1.4f, 0}, {-0.7f, 0, 0}, {0.7f, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(four.positions[i].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(four.positions[i].y, expected[i].y, 1e-5f);
    }
    PlatformGrid five = PlatformManager::Layout(5, {540, 960}, 1.4f);
    EXPECT_NEAR(five.positions[4].x, -0.7f, 1e-5f);
    EXPECT_NEAR(five.positions[4].y, -0.7f, 1e-5f);
}

TEST_F(PlatformTest, ANewPlayerGetsOneGrassAndThreeOrdinaryPlatformsInPlace) {
    loadBoard();
    ASSERT_EQ(me->platforms().count(), 4);
    EXPECT_EQ(me->platforms().get(1)->get<int32_t>("type"), 2);
    for (int id = 2; id <= 4; ++id) EXPECT_EQ(me->platforms().get(id)->get<int32_t>("type"), 1);
    ASSERT_EQ(platforms->platforms().size(), 4u);
    EXPECT_NE(scene().find("Platform 1"), nullptr);
    EXPECT_NE(scene().find("Platform 4"), nullptr);
    EXPECT_TRUE(platform(1)->pays());
    EXPECT_FALSE(platform(2)->pays());
    glm::vec3 p3 = platform(3)->transform().position();
    EXPECT_NEAR(p3.x, -0.7f, 1e-4f);
    EXPECT_NEAR(p3.y, 0.0f, 1e-4f);
    seconds(0.3);  // the camera fit follows half a second later
    EXPECT_GE(camera->orthographicSize, 5.0f);
}

TEST_F(PlatformTest, AResizedScreenLaysTheGridOutAgain) {
    havePlatforms(16);
    loadBoard();
    // Six rows centred on y = 0.7 put the last at 0.7 - 2.5 x 1.4 = -2.8.
    EXPECT_NEAR(platform(16)->physicalLocation().y, -2.8f, 1e-4f);  // 3 x 6 in portrait
    int arranged = 0;
    // Subscribed after loading, so only the arrangement caused by the resize is counted.
    platforms->onArranged.add([&] { ++arranged; });
    backend().setScreenSize({1920, 1080});
    frames(2);
    EXPECT_EQ(arranged, 1);
    // The fourth column is 1.5 steps from the centre, 1.5 x 1.4 = 2.1.
    EXPECT_NEAR(platform(16)->physicalLocation().x, 2.1f, 1e-4f);  // 4 x 4 in landscape
    EXPECT_NEAR(platform(16)->physicalLocation().y, -2.1f, 1e-4f);  // centred: the buttons stand beside it
}

TEST_F(PlatformTest, GrassConversionKeepsThePlaceAndTheLoot) {
    loadBoard();
    Loot* onTwo = put(4, 2);
    // Platform 1 is grass already, so the first ordinary one, platform 2, is converted.
    ASSERT_TRUE(platforms->giveGrass());
    frames(1);
    EXPECT_EQ(me->platforms().get(2)->get<int32_t>("type"), 2);
    ASSERT_EQ(platforms->platforms().size(), 4u);
    EXPECT_EQ(platforms->platforms()[1]->id(), 2);
    EXPECT_TRUE(platforms->platforms()[1]->pays());
    EXPECT_EQ(platform(2)->loot(), onTwo);
    EXPECT_EQ(platform(2)->_upgrade->text, "4");

    me->platforms().get(3)->set("type", 2);
    me->platforms().get(4)->set("type", 2);
    // With no ordinary platform left there is nothing to convert, and the call reports it.
    EXPECT_FALSE(platforms->giveGrass());
}

TEST_F(PlatformTest, EmptySearchesSkipPlatformsWithLoot) {
    loadBoard();
    put(1, 1);
    put(1, 2);
    EXPECT_EQ(platforms->nextEmtyPlatofmr(), platform(3));
    // The pick is random, so it is repeated: if occupied platforms could be drawn evenly, 20 lucky
    // draws would be a one in a million chance.
    for (int i = 0; i < 20; ++i) {
        Platform* p = platforms->randomEmptyPlatform();
        ASSERT_TRUE(p == platform(3) || p == platform(4));
    }
    put(1, 3);
    put(1, 4);
    EXPECT_EQ(platforms->nextEmtyPlatofmr(), nullptr);
    EXPECT_EQ(platforms->randomEmptyPlatform(), nullptr);
}

TEST_F(PlatformTest, LevelLabelsBlendTowardYellowAndCratesShowAQuestionMark) {
    // Halfway from white to yellow: green is (1 + 0.92) / 2 = 0.96 and blue (1 + 0.016) / 2 =
    // 0.508.
    glm::vec4 half = Platform::LevelColor(7, 14);
    EXPECT_NEAR(half.g, 0.96f, 1e-5f);
    EXPECT_NEAR(half.b, 0.508f, 1e-5f);
    EXPECT_EQ(Platform::LevelColor(14, 14), glm::vec4(1.0f, 0.92f, 0.016f, 1.0f));

    loadBoard();
    EXPECT_EQ(platform(1)->_upgrade->text, "");
    // Five is the highest level in the fixture's table, so its label is fully yellow.
    put(5, 1);
    EXPECT_EQ(platform(1)->_upgrade->text, "5");
    EXPECT_EQ(platform(1)->_upgrade->color, glm::vec4(1.0f, 0.92f, 0.016f, 1.0f));
    loot->createLoot(2, platform(2), true, std::nullopt, true);
    EXPECT_EQ(platform(2)->_upgrade->text, "?");
    EXPECT_EQ(platform(2)->_upgrade->color, glm::vec4(1.0f));
}

TEST_F(PlatformTest, TheCameraKeepsTheGridClearOfATallBuyButton) {
    havePlatforms(20);
    loadBoard();
    seconds(0.5);
    float bare = camera->orthographicSize;
    // A bar 300 pixels tall along the bottom edge, on a canvas over the screen.
    GameObject* canvas = scene().createUIObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* bar = scene().createUIObject("coinContainer", &canvas->transform());
    RectTransform* rt = bar->rectTransform();
    // Anchored to both bottom corners, the bar spans the width, so sizeDelta only adds the height.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {0, 300};
    // The bar came after loading, so the grid is arranged again to make the camera fit count it
    // in.
    platforms->arrangePlatforms();
    seconds(0.9);
    EXPECT_GT(camera->orthographicSize, bare);
    // The bottom row's lower edge is above the bar.
    float lowest = platform(20)->physicalLocation().y - 0.6f;
    EXPECT_GT(camera->worldToScreenPoint({0, lowest, 0}).y, 300.0f);
}

TEST_F(PlatformTest, APlatformTypeWithoutArtFallsBackToAnOrdinaryPlatform) {
    // Platform 1 has type 2, whose model is missing; it borrows the ordinary look but keeps its
    // own multiplier of 1, so it still pays.
    addTable("platforms", Value::parse(R"({"1": {"id": 1, "model": "platform_ordinary", "cps_multiplier": 0},
                                           "2": {"id": 2, "model": "no/such/model", "cps_multiplier": 1}})"));
    test::LogCapture log;
    loadBoard();
    EXPECT_EQ(platforms->platforms().size(), 4u);
    EXPECT_TRUE(log.contains("Cannot locate no/such/model"));
    EXPECT_TRUE(platform(1)->pays());
}

}  // namespace
