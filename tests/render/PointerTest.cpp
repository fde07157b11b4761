/*
 * Checks which graphic a pointer reaches and when a press becomes a click. Hits are asked of
 * EventSystem directly, with points given in canvas units and turned into pixels by pixelOf. Mouse
 * and touch go through the backend and need a frame to be taken in, so each test runs frames after
 * feeding input and before checking its effect.
 */
#include "RenderFixture.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace vantrel::test {

// Screen 540 x 960, canvas 1080 x 1920: canvas point (x, y) from the centre is pixel
// (270 + x / 2, 480 + y / 2).
glm::vec2 pixelOf(glm::vec2 canvasPoint) { return glm::vec2(270, 480) + canvasPoint * 0.5f; }

TEST_F(RenderTest, TopmostTargetIsHitAndGroupsLetPointersThrough) {
    Canvas* canvas = overlayCanvas();
    Image* back = image(&canvas->transform(), "Back", {0, 0}, {400, 400});
    Image* front = image(&canvas->transform(), "Front", {100, 0}, {200, 200});
    // Back spans -200 to 200 across and Front 0 to 200, so x = 100 lies on both and x = -150 on
    // Back alone.
    glm::vec2 overlap = pixelOf({100, 0}), backOnly = pixelOf({-150, 0}), outside = pixelOf({400, 400});

    // Front was added after Back under the same parent, so it lies on top.
    EXPECT_EQ(EventSystem::raycast(overlap).graphic, front);
    EXPECT_EQ(EventSystem::raycastAll(overlap).size(), 2u);
    EXPECT_EQ(EventSystem::raycast(backOnly).graphic, back);
    EXPECT_EQ(EventSystem::raycast(outside).graphic, nullptr);

    // A group that does not block raycasts lets the pointer reach what is below.
    auto* group = front->gameObject().addComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::raycast(overlap).graphic, back);
    group->blocksRaycasts = true;
    // An invisible target still blocks; one that is not a raycast target does not.
    front->color.a = 0;
    EXPECT_EQ(EventSystem::raycast(overlap).graphic, front);
    front->raycastTarget = false;
    EXPECT_EQ(EventSystem::raycast(overlap).graphic, back);

    // isPointerOverUI follows the mouse, or the fingers when there are touches.
    backend().mouseMove(outside);
    frames(1);
    EXPECT_FALSE(EventSystem::isPointerOverUI());
    backend().mouseMove(backOnly);
    frames(1);
    EXPECT_TRUE(EventSystem::isPointerOverUI());
    back->gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
    // No frame is needed here: the pointer has not moved, and the changed group counts at once.
    EXPECT_FALSE(EventSystem::isPointerOverUI());
    backend().touchDown(3, overlap);
    frames(1);
    // Under the finger, Front is no raycast target and Back's group lets pointers through, so
    // nothing is left to hit.
    EXPECT_FALSE(EventSystem::isPointerOverUI(3));
    front->raycastTarget = true;
    EXPECT_TRUE(EventSystem::isPointerOverUI(3));
    // The mouse still rests over Back, which no longer blocks, so this answer can only come from
    // the finger on Front.
    EXPECT_TRUE(EventSystem::isPointerOverUI());
}

TEST_F(RenderTest, SortingOrderOfCanvasesAndRaycasterDecideHits) {
    Canvas* low = overlayCanvas();
    low->sortingOrder = 0;
    Canvas* high = overlayCanvas();
    high->sortingOrder = 10;
    Image* a = image(&high->transform(), "High", {0, 0}, {200, 200});
    Image* b = image(&low->transform(), "Low", {0, 0}, {200, 200});
    glm::vec2 centre = pixelOf({0, 0});
    EXPECT_EQ(EventSystem::raycast(centre).graphic, a);
    // Below the 0 of the other canvas, so the same point now reaches the other image.
    high->sortingOrder = -1;
    EXPECT_EQ(EventSystem::raycast(centre).graphic, b);
    // A nested canvas sorting on its own needs its own raycaster to be hit.
    GameObject* popup = element(&low->transform(), "Popup", {0, 0}, {300, 300});
    auto* nested = popup->addComponent<Canvas>();
    nested->overrideSorting = true;
    nested->sortingOrder = 50;
    Image* c = image(&popup->transform(), "PopupImage", {0, 0}, {300, 300});
    // Order 50 alone does not make the popup reachable; the hit still goes to the image beneath it
    // until a raycaster is added.
    EXPECT_EQ(EventSystem::raycast(centre).graphic, b);
    popup->addComponent<GraphicRaycaster>();
    EXPECT_EQ(EventSystem::raycast(centre).graphic, c);
}

TEST_F(RenderTest, ButtonsClickWhenPressedAndReleasedOverThem) {
    struct Case {
        const char* what;
        // The press is at the button's centre in every row; only the place of release varies.
        glm::vec2 releaseAt;  // canvas point
        bool interactable;
        bool groupInteractable;
        bool blocker;
        int clicks;
    };
    const Case cases[] = {
        {"down and up inside", {10, 10}, true, true, false, 1},
        {"released outside", {600, 0}, true, true, false, 0},
        {"not interactable", {0, 0}, false, true, false, 0},
        {"group not interactable", {0, 0}, true, false, false, 0},
        {"covered by a panel", {0, 0}, true, true, true, 0},
    };
    for (const Case& c : cases) {
        // Each row runs the fixture's SetUp and TearDown around itself, in addition to the pair
        // gtest runs around the whole test.
        SetUp();
        Canvas* canvas = overlayCanvas();
        Image* img = image(&canvas->transform(), "Button", {0, 0}, {300, 120});
        auto* b = img->gameObject().addComponent<Button>();
        int clicks = 0;
        b->onClick += [&clicks] { ++clicks; };
        b->interactable = c.interactable;
        if (!c.groupInteractable) canvas->gameObject().addComponent<CanvasGroup>()->interactable = false;
        // Added after the button and as large as the canvas, so it lies on top and takes the
        // press.
        if (c.blocker) image(&canvas->transform(), "Blocker", {0, 0}, {1080, 1920});
        frames(1);
        backend().mouseMove(pixelOf({0, 0}));
        backend().mouseDown(0);
        // The press has to be taken in before the release is sent, or the two would arrive in the
        // same frame.
        frames(2);
        backend().mouseMove(pixelOf(c.releaseAt));
        backend().mouseUp(0);
        frames(1);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        TearDown();
    }
}

TEST_F(RenderTest, PressedButtonTintsAndATapClicksByTouch) {
    Canvas* canvas = overlayCanvas();
    Image* img = image(&canvas->transform(), "Button", {0, 0}, {300, 120});
    auto* b = img->gameObject().addComponent<Button>();
    int clicks = 0;
    b->onClick += [&clicks] { ++clicks; };
    // Pixel (0, 0) is the screen's corner, while the button covers 195 to 345 by 450 to 510. A
    // mouse resting on it could highlight the button and disturb the tint checks.
    backend().mouseMove({0, 0});  // the mouse is elsewhere
    frames(1);
    backend().touchDown(0, pixelOf({0, 0}));
    // Twelve frames at 60 a second are 0.2 s, so the tint has settled on the pressed colour.
    frames(12);  // longer than the 0.1 s fade
    EXPECT_TRUE(b->isPressed());
    EXPECT_NEAR(img->tint().r, b->colors.pressedColor.r, 1e-4f);
    backend().touchUp(0, pixelOf({0, 0}));
    frames(12);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_FALSE(b->isHighlighted()) << "a lifted finger no longer hovers";
    // The second fade has ended as well, leaving the untinted value rather than a highlight.
    EXPECT_NEAR(img->tint().r, 1.0f, 1e-4f);
}

}  // namespace vantrel::test
