#include "RenderFixture.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

namespace vantrel::test {

namespace {
// A vertical list: a 400 x 400 view (canvas units) over 400 x 1600 of content anchored to the
// view's top. On the 540 x 960 screen one pixel is two canvas units.
class ScrollTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Canvas* canvas = overlayCanvas();
        GameObject* view = element(&canvas->transform(), "View", {0, 0}, {400, 400});
        view->addComponent<Image>();
        view->addComponent<RectMask>();
        content = element(&view->transform(), "Content", {0, 0}, {400, 1600});
        RectTransform& c = *content->rectTransform();
        c.anchorMin = {0, 1};
        c.anchorMax = {1, 1};
        c.pivot = {0.5f, 1};
        c.sizeDelta = {0, 1600};
        scroll = view->addComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        frames(1);
    }
    float contentY() const { return content->rectTransform()->anchoredPosition.y; }
    GameObject* content = nullptr;
    ScrollRect* scroll = nullptr;
};
}  // namespace

TEST_F(ScrollTest, NormalizedPositionMapsTheContentRange) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);  // at the top
    scroll->setVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(contentY(), 1200.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    scroll->setNormalizedPosition({0.0f, 0.25f});
    EXPECT_NEAR(contentY(), 900.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4f);  // no horizontal range
}

TEST_F(ScrollTest, AFlickGlidesOnSlowsDownAndStaysInBounds) {
    glm::vec2 at{270, 420};
    backend().mouseMove(at);
    backend().mouseDown(0);
    frames(1);
    for (int i = 0; i < 6; ++i) {
        at.y += 15;  // 30 canvas units a frame upwards: the content follows the finger
        backend().mouseMove(at);
        frames(1);
    }
    backend().mouseUp(0);
    frames(1);
    float released = contentY();
    float speed = scroll->velocity().y;
    EXPECT_GT(released, 100.0f);
    EXPECT_GT(speed, 500.0f);
    frames(10);
    EXPECT_GT(contentY(), released + 20.0f);  // inertia carries it on
    EXPECT_LT(scroll->velocity().y, speed);   // and slows it
    frames(600);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    float n = scroll->verticalNormalizedPosition();
    EXPECT_GE(n, -1e-3f);
    EXPECT_LE(n, 1.0f + 1e-3f);
}

TEST_F(ScrollTest, PulledPastTheEdgeItSpringsBackAndTheWheelScrolls) {
    glm::vec2 at{270, 480};
    backend().mouseMove(at);
    backend().mouseDown(0);
    frames(1);
    at.y -= 100;  // drag down at the top: past the edge, with rubber-band resistance
    backend().mouseMove(at);
    frames(1);
    EXPECT_LT(contentY(), 0.0f);
    EXPECT_GT(contentY(), -200.0f);
    backend().mouseUp(0);
    frames(120);
    EXPECT_NEAR(contentY(), 0.0f, 0.5f);

    scroll->scrollSensitivity = 25;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    backend().scroll({0, -2});  // rolled down two notches
    frames(1);
    EXPECT_NEAR(contentY(), 50.0f, 1e-3f);
    backend().scroll({0, 3});
    frames(1);
    EXPECT_NEAR(contentY(), 0.0f, 1e-3f);  // clamped at the top
}

}  // namespace vantrel::test
