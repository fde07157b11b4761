/*
 * Checks the arithmetic that turns layout settings into scale factors, sizes and positions against
 * numbers worked out by hand. The scaler is called directly; the other tests build objects in a
 * scene and read them back through RectLayout or their local positions. Tests with a canvas must
 * call Canvas::forceUpdateCanvases after changing settings and before reading results, while the
 * rectangle test has no canvas and places each child itself. World corners come out in screen
 * pixels, which are half a canvas unit's count in these tests.
 */
#include "RenderFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"

namespace vantrel::test {

TEST(CanvasScalerTest, MatchWidthOrHeightAndExpand) {
    struct Case {
        glm::vec2 screen;
        float match;
        CanvasScaler::ScreenMatchMode mode;
        float expected;
    };
    // Against the 1080 x 1920 reference, a 1080 x 2400 screen has ratios 1 for width and 1.25 for
    // height; match 0 takes the first and match 1 the second. At 2160 x 1920 the ratios are 2 and
    // 1: Expand takes the smaller, Shrink the larger.
    const Case cases[] = {
        {{1080, 2400}, 0.0f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f},
        {{1080, 2400}, 1.0f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.25f},
        {{540, 960}, 0.0f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        // Halfway between 2x wide and 1x high is the geometric mean.
        {{2160, 1920}, 0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, std::sqrt(2.0f)},
        {{2160, 1920}, 0.0f, CanvasScaler::ScreenMatchMode::Expand, 1.0f},
        {{2160, 1920}, 0.0f, CanvasScaler::ScreenMatchMode::Shrink, 2.0f},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s.referenceResolution = {1080, 1920};
        s.matchWidthOrHeight = c.match;
        s.screenMatchMode = c.mode;
        EXPECT_NEAR(s.computeScaleFactor(c.screen), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(RenderTest, RectanglesFollowAnchorsPivotAndSize) {
    // Size is the anchor span times the parent's size, plus sizeDelta: the stretched second row
    // gives 1000 - 40 by 500 - 20. The local position is where the pivot lands, measured from the
    // parent's pivot. In the third row the top-left anchor is (-500, 250), and adding (30, -40)
    // gives (-470, 210). The last row stretches only in width, and its bottom edge sits at -250 +
    // 15.
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 size, localPosition;
    };
    // Parent: 1000 x 500 with its pivot in the middle.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {100, 50}, {10, 20}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {960, 480}, {0, 0}},
        {{0, 1}, {0, 1}, {0, 1}, {30, -40}, {200, 100}, {200, 100}, {-470, 210}},
        {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {200, 100}, {200, 100}, {500, -250}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 15}, {0, 80}, {1000, 80}, {0, -235}},
    };
    GameObject* parent = scene().createUIObject("Parent");
    parent->rectTransform()->sizeDelta = {1000, 500};
    for (const Case& c : cases) {
        GameObject* go = scene().createUIObject("Child", &parent->transform());
        RectTransform& rt = *go->rectTransform();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        RectLayout::place(rt);
        EXPECT_EQ(RectLayout::size(rt), c.size);
        EXPECT_EQ(glm::vec2(rt.localPosition()), c.localPosition);
        // The rectangle is relative to the child's own pivot, so its origin is the bottom-left
        // corner seen from there: pivot (0, 1) with size 200 x 100 gives (0, -100).
        Rect r = RectLayout::rect(rt);
        EXPECT_EQ(glm::vec2(r.x, r.y), -c.pivot * c.size);
    }
}

TEST_F(RenderTest, OverlayCanvasCoversTheScreenInCanvasUnits) {
    Canvas* canvas = overlayCanvas({1080, 1920});
    GameObject* corner = element(&canvas->transform(), "Corner", {0, 0}, {100, 100});
    RectTransform& rt = *corner->rectTransform();
    // Anchors and pivot all go to the top-right corner, so a zero anchored position puts the
    // element's corner exactly on the canvas's corner.
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    Canvas::forceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(RectLayout::size(*canvas->rectTransform()), glm::vec2(1080, 1920));
    // Corners run bottom-left, top-left, top-right, bottom-right.
    glm::vec3 w[4];
    RectLayout::worldCorners(rt, w);
    EXPECT_NEAR(w[2].x, 540.0f, 1e-3f);  // top-right corner at the screen's top-right pixel
    EXPECT_NEAR(w[2].y, 960.0f, 1e-3f);
    EXPECT_NEAR(w[0].x, 490.0f, 1e-3f);  // 100 canvas units are 50 pixels
}

// Moving an element's local position (a tween, a shake) moves its anchored position with it;
// moving the anchored position moves the local position.
TEST_F(RenderTest, LocalPositionAndAnchoredPositionStayTogether) {
    Canvas* canvas = overlayCanvas();
    GameObject* e = element(&canvas->transform(), "Panel", {0, 100}, {200, 200});
    RectTransform& rt = *e->rectTransform();
    rt.anchorMin = rt.anchorMax = {0.5f, 0.0f};  // reference point 960 units below the centre
    Canvas::forceUpdateCanvases();
    // The anchor lies at -960 and the anchored position adds 100.
    EXPECT_EQ(glm::vec2(rt.localPosition()), glm::vec2(0, -860));
    // Written from the other side: the next update must derive the anchored position, 640 + 960 =
    // 1600, rather than put the element back. The depth of -5 has no anchored counterpart and has
    // to survive.
    rt.setLocalPosition({0, 640, -5});
    Canvas::forceUpdateCanvases();
    EXPECT_EQ(rt.anchoredPosition, glm::vec2(0, 1600));
    EXPECT_EQ(rt.localPosition().z, -5.0f);
    rt.anchoredPosition = {50, 0};
    Canvas::forceUpdateCanvases();
    EXPECT_EQ(glm::vec2(rt.localPosition()), glm::vec2(50, -960));
}

TEST_F(RenderTest, VerticalGroupWithFitterStacksChildren) {
    Canvas* canvas = overlayCanvas();
    GameObject* list = element(&canvas->transform(), "List", {0, 0}, {400, 0});
    auto* group = list->addComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom.
    group->padding = {10, 10, 20, 30};
    group->spacing = 5;
    group->childForceExpandHeight = false;
    // The list starts with height 0, so the height checked below comes wholly from this fitter.
    list->addComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<GameObject*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(element(&list->transform(), "Row", {0, 0}, {100, 50.0f + i * 10}));
    // Its height of 999 would show up plainly in the total if inactive children were counted.
    GameObject* hidden = element(&list->transform(), "Hidden", {0, 0}, {100, 999});
    hidden->setActive(false);
    Canvas::forceUpdateCanvases();
    // 20 + 50 + 5 + 60 + 5 + 70 + 30
    EXPECT_FLOAT_EQ(RectLayout::size(*list->rectTransform()).y, 240.0f);
    // The rows are expected at 20, then 20 + 50 + 5 = 75, then 75 + 60 + 5 = 140.
    float expectedTop = 20;  // measured down from the list's top edge
    for (GameObject* r : rows) {
        glm::vec3 w[4];
        RectLayout::worldCorners(*r->rectTransform(), w);
        glm::vec3 listCorners[4];
        RectLayout::worldCorners(*list->rectTransform(), listCorners);
        float topDown = (listCorners[1].y - w[1].y) * 2.0f;  // pixels to canvas units (scale 0.5)
        EXPECT_NEAR(topDown, expectedTop, 1e-3f);
        // The left padding, also turned from pixels back into canvas units.
        EXPECT_NEAR((w[0].x - listCorners[0].x) * 2.0f, 10.0f, 1e-3f);
        expectedTop += RectLayout::size(*r->rectTransform()).y + 5;
    }
}

TEST_F(RenderTest, FlexibleGridWrapsToTheWidth) {
    Canvas* canvas = overlayCanvas();
    // Three cells need 3 x 100 + 2 x 10 = 320 of the 350 units; a fourth would need 430. Five
    // cells therefore make three columns and two rows.
    GameObject* gridGo = element(&canvas->transform(), "Grid", {0, 0}, {350, 400});
    auto* grid = gridGo->addComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 10};
    std::vector<GameObject*> cells;
    // The cells start at 1 x 1, so a size of 100 x 80 can only come from the grid.
    for (int i = 0; i < 5; ++i) cells.push_back(element(&gridGo->transform(), "Cell", {0, 0}, {1, 1}));
    Canvas::forceUpdateCanvases();
    EXPECT_EQ(grid->gridSize(*gridGo->rectTransform(), 5), glm::ivec2(3, 2));
    // Cell 4 starts the second row; cells take the cell size.
    RectTransform& c3 = *cells[3]->rectTransform();
    EXPECT_EQ(RectLayout::size(c3), glm::vec2(100, 80));
    // Measured from the grid's centre to the cell's centre. The left edge is at -175 and half a
    // cell adds 50; the top is at 200, one row with its gap takes 90 and half a cell 40.
    EXPECT_EQ(glm::vec2(c3.localPosition()), glm::vec2(-175 + 50, 200 - 90 - 40));
    // Third column of the first row: two steps of 100 + 10 to the right, and no row step down.
    EXPECT_EQ(glm::vec2(cells[2]->transform().localPosition()), glm::vec2(-175 + 220 + 50, 200 - 40));
}

}  // namespace vantrel::test
