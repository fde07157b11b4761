/*
 * Checks how Camera picks the main camera and converts between world, screen and viewport
 * coordinates. Each test builds its cameras in the fixture's scene and compares converted points
 * with values worked out by hand for the 540 x 960 headless screen. In the converted points z
 * carries the distance in front of the camera, which is what lets a screen or viewport point be
 * turned back into a world point. Rays are checked last, since they build on the same conversions.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

// Compares per component, so a failure names the axis that is off.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public test::EngineTest {
protected:
    // The camera keeps its default rotation, looking along +z, and gets no tag, so Camera::main()
    // ignores it until a test tags it.
    Camera* make(const char* name, bool ortho, glm::vec3 pos) {
        GameObject* o = scene().createObject(name);
        o->transform().setPosition(pos);
        auto* c = o->addComponent<Camera>();
        c->orthographic = ortho;
        return c;
    }
};

}  // namespace

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera* ui = make("UI Camera", true, {});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = make("Main Camera", true, {});
    Camera* b = make("Other", true, {});
    a->gameObject().setTag("MainCamera");
    b->gameObject().setTag("MainCamera");
    // Of two tagged cameras the earlier one wins. Disabling the component and deactivating the
    // object each take a camera out of the choice, as the next steps show.
    EXPECT_EQ(Camera::main(), a);
    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)ui;
}

// The headless screen is 540 x 960; an orthographic size of 5 spans 10 units high, 5.625 wide.
TEST_F(CameraTest, OrthographicConversionsRoundTripAndUseBottomLeftPixels) {
    Camera* c = make("Main Camera", true, {1.0f, 2.0f, -10.0f});
    c->orthographicSize = 5.0f;
    EXPECT_EQ(c->pixelWidth(), 540);
    EXPECT_EQ(c->pixelHeight(), 960);
    EXPECT_FLOAT_EQ(c->aspect(), 540.0f / 960.0f);

    // The point straight ahead lands in the middle of the screen, and z is 0 - (-10) = 10, the
    // depth from the camera.
    expectNear(c->worldToScreenPoint({1.0f, 2.0f, 0.0f}), {270.0f, 480.0f, 10.0f});
    // Half the width is 5 * 540 / 960 = 2.8125, so this is the bottom-left corner of the view; a
    // world z of 5 is 15 deep.
    expectNear(c->worldToViewportPoint({1.0f - 2.8125f, 2.0f - 5.0f, 5.0f}), {0.0f, 0.0f, 15.0f});
    expectNear(c->worldToViewportPoint({1.0f + 2.8125f, 2.0f + 5.0f, 5.0f}), {1.0f, 1.0f, 15.0f});
    // The top-right pixel gives x = 1 + 2.8125 and y = 2 + 5, and depth 10 brings z back to 0.
    expectNear(c->screenToWorldPoint({540.0f, 960.0f, 10.0f}), {3.8125f, 7.0f, 0.0f});
    expectNear(c->screenToViewportPoint({135.0f, 720.0f, 3.0f}), {0.25f, 0.75f, 3.0f});
    expectNear(c->viewportToScreenPoint({0.25f, 0.75f, 3.0f}), {135.0f, 720.0f, 3.0f});

    glm::vec3 w{-0.7f, 4.2f, 3.3f};
    expectNear(c->screenToWorldPoint(c->worldToScreenPoint(w)), w);
}

TEST_F(CameraTest, ViewportRectOffsetsScreenPoints) {
    Camera* c = make("Main Camera", true, {});
    c->rect = Rect{0.5f, 0.0f, 0.5f, 0.5f};  // the bottom-right quarter
    // The rect is in fractions of the screen: 0.5 * 540 = 270 wide and 0.5 * 960 = 480 high.
    EXPECT_EQ(c->pixelWidth(), 270);
    EXPECT_EQ(c->pixelHeight(), 480);
    expectNear(c->viewportToScreenPoint({0.0f, 0.0f, 0.0f}), {270.0f, 0.0f, 0.0f});
    // Straight ahead is the middle of the camera's own rect, not of the screen: 270 + 135 = 405
    // across and 240 up.
    expectNear(c->worldToScreenPoint({0.0f, 0.0f, 1.0f}), {405.0f, 240.0f, 1.0f});
}

TEST_F(CameraTest, PerspectiveConversionsFollowDistanceAndRotation) {
    Camera* c = make("Main Camera", false, {0.0f, 0.0f, -10.0f});
    c->fieldOfView = 90.0f;  // half height at distance d is d
    // Width follows height through the aspect: 10 * 0.5625 = 5.625 at distance 10.
    float halfW = 10.0f * c->aspect();
    expectNear(c->worldToViewportPoint({0.0f, 10.0f, 0.0f}), {0.5f, 1.0f, 10.0f});
    expectNear(c->worldToViewportPoint({-halfW, 0.0f, 0.0f}), {0.0f, 0.5f, 10.0f});
    // The depth of 20 sets both the spread and the position: half the height is 20, and z is -10 +
    // 20 = 10.
    expectNear(c->viewportToWorldPoint({1.0f, 1.0f, 20.0f}), {20.0f * c->aspect(), 20.0f, 10.0f});

    // Turned 90 degrees about y, the camera looks along +x; a point on +x is straight ahead.
    c->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    expectNear(c->worldToViewportPoint({5.0f, 0.0f, -10.0f}), {0.5f, 0.5f, 5.0f});
    // Off the axis, so a swapped or mirrored axis in the rotated camera would show up; this point
    // is 3 deep and 1 to the side.
    glm::vec3 w{3.0f, 1.0f, -11.0f};
    expectNear(c->viewportToWorldPoint(c->worldToViewportPoint(w)), w);
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndRunsThroughThePoint) {
    Camera* ortho = make("Main Camera", true, {0.0f, 0.0f, -10.0f});
    // The bottom-right pixel of a camera at x 0, y 0 with the default size, hence 2.8125 and -5.
    Ray r = ortho->screenPointToRay({540.0f, 0.0f, 0.0f});
    expectNear(r.origin, {2.8125f, -5.0f, -10.0f + ortho->nearClipPlane});
    expectNear(r.direction, {0.0f, 0.0f, 1.0f});

    Camera* persp = make("Perspective", false, {0.0f, 0.0f, -10.0f});
    persp->fieldOfView = 90.0f;
    glm::vec3 target{2.0f, 3.0f, 0.0f};
    // The screen point carries depth 10 in z, yet the ray must still start on the near plane.
    Ray p = persp->screenPointToRay(persp->worldToScreenPoint(target));
    EXPECT_NEAR(p.origin.z, -10.0f + persp->nearClipPlane, 1e-4f);
    // The ray passes through the target: at the target's distance along it, we reach it.
    float t = glm::length(target - p.origin);
    // Passing a distance to getPoint works only with a direction of unit length, which the last
    // check confirms.
    expectNear(p.getPoint(t), target);
    EXPECT_NEAR(glm::length(p.direction), 1.0f, 1e-5f);
}
