/*
 * Checks ray casts against 3D box colliders, and point queries and ray casts against 2D circles
 * and boxes. Tests place colliders in the fixture's scene, query Physics or Physics2D, and compare
 * which colliders come back, in what order and at what distance. Layer masks, maximum lengths and
 * disabled or inactive objects narrow the results. One test goes through a camera, turning a
 * screen position into a ray as a touch on a platform would.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

class PhysicsTest : public test::EngineTest {
protected:
    // The default is a unit cube centred on pos, so its faces lie half a unit to each side; the
    // expected distances rely on that.
    BoxCollider* box(const char* name, glm::vec3 pos, int layer = 0, glm::vec3 size = glm::vec3(1.0f)) {
        GameObject* o = scene().createObject(name);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    // Keeps the order of the hits, so comparing names also checks the sorting.
    static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->gameObject().name());
        return out;
    }
};

}  // namespace

TEST_F(PhysicsTest, RaycastAllComesBackNearestFirstAndHonoursMaskLengthAndState) {
    // Made far to near, so the order is not the creation order.
    box("far", {0, 0, 30}, 9);
    box("trash", {0, 0, 20}, 10)->gameObject().setTag("trash");
    box("near", {0, 0, 10}, 9);
    // Two ways of being off: here the component is disabled, on the next line the whole object is
    // inactive. Both boxes lie on the ray and would otherwise be hit.
    box("off", {0, 0, 15})->setEnabled(false);
    box("hidden", {0, 0, 16})->gameObject().setActive(false);
    // Spans x 4.5 to 5.5, so the ray along x = 0 passes it by.
    box("aside", {5, 0, 12});
    Ray ray({0, 0, 0}, {0, 0, 1});

    auto all = Physics::raycastAll(ray);
    EXPECT_EQ(names(all), (std::vector<std::string>{"near", "trash", "far"}));
    // The box is centred at z 10, so its front face is at 9.5, and the normal there points back
    // towards the ray's origin.
    EXPECT_FLOAT_EQ(all[0].distance, 9.5f);
    EXPECT_EQ(all[0].point, glm::vec3(0, 0, 9.5f));
    EXPECT_EQ(all[0].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(all[1].transform, &all[1].collider->transform());
    EXPECT_TRUE(all[1].collider->gameObject().compareTag("trash"));

    // The mask has one bit per layer: 1 << 9 keeps the two boxes on layer 9 and drops trash on
    // layer 10.
    EXPECT_EQ(names(Physics::raycastAll(ray, Physics::Infinity, 1 << 9)), (std::vector<std::string>{"near", "far"}));
    // Length is measured to the surface: trash is reached at 19.5, far only at 29.5. The next
    // cast, at 9.4, stops just short of the first face at 9.5.
    EXPECT_EQ(names(Physics::raycastAll(ray, 25.0f)), (std::vector<std::string>{"near", "trash"}));
    EXPECT_EQ(names(Physics::raycastAll(ray, 9.4f)), std::vector<std::string>{});

    // The nearer box on layer 9 is skipped, so the mask is applied before the nearest hit is
    // chosen.
    RaycastHit nearest = Physics::raycast(ray, 1000.0f, 1 << 10);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest.collider->gameObject().name(), "trash");
    EXPECT_FALSE(Physics::raycast(ray, 100.0f, 1 << 3));
    // Starting inside a box does not hit it.
    EXPECT_EQ(names(Physics::raycastAll(Ray({0, 0, 10}, {0, 0, 1}))), (std::vector<std::string>{"trash", "far"}));
}

TEST_F(PhysicsTest, BoxCollidersFollowTheirTransformAndCentre) {
    BoxCollider* c = box("platform", {0, 0, 0});
    // Together with size and scale this gives a box from -2 to 2 along its long axis and from 0 to
    // 1 across it, before the 45 degree turn.
    c->center = {0, 0.5f, 0};
    c->size = {2, 1, 2};
    GameObject* o = &c->gameObject();
    o->transform().setLocalScale({2, 1, 1});  // 4 wide
    o->transform().setRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));

    // Casts along +z from the given point, so each check below asks whether an x, y position lies
    // inside the turned box.
    auto cast = [](glm::vec3 from) { return Physics::raycast(Ray(from, {0, 0, 1})); };
    // Along the rotated long axis (45 degrees), 1.9 units out is inside; across it, it is not.
    glm::vec3 along = glm::vec3(std::cos(glm::radians(45.0f)), std::sin(glm::radians(45.0f)), 0) * 1.9f;
    // Across has length 1.1, so across * 0.4 is 0.44 and inside, while across itself is just
    // beyond the edge at 1.
    glm::vec3 across = glm::vec3(-std::sin(glm::radians(45.0f)), std::cos(glm::radians(45.0f)), 0) * 1.1f;
    EXPECT_TRUE(cast(along + across * 0.4f + glm::vec3(0, 0, -5)));
    // 1.9 * 1.1 = 2.09, just past the end of the long axis at 2.
    EXPECT_FALSE(cast(along * 1.1f + across * 0.4f + glm::vec3(0, 0, -5)));
    EXPECT_FALSE(cast(across + glm::vec3(0, 0, -5)));
    EXPECT_TRUE(cast(across * 0.8f + glm::vec3(0, 0, -5)));  // the centre is lifted by 0.5 on local y
    // At -0.55 across, the point is below the lower edge at 0; without the lifted centre it would
    // be level with the box.
    EXPECT_FALSE(cast(-across * 0.5f + glm::vec3(0, 0, -5)));

    Bounds b = c->bounds();
    // The local centre (0, 0.5) turned by 45 degrees moves to x = -0.5 * sin 45, so the bounds
    // follow rotation as well as offset.
    EXPECT_NEAR(b.center.x, -0.5f * std::sin(glm::radians(45.0f)), 1e-5f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, ACameraRayThroughATouchFindsThePlatformUnderIt) {
    GameObject* cam = scene().createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, -10});
    auto* camera = cam->addComponent<Camera>();
    camera->orthographic = true;
    box("Platform 1", {1, 2, 0}, 9);
    // The box covers x 0.5 to 1.5 and y 1.5 to 2.5, so this touch is inside it but away from its
    // centre.
    glm::vec3 screen = camera->worldToScreenPoint({1.3f, 2.2f, 0});
    // 512 is 1 << 9, the platform's layer. Camera::main() finds the camera through the tag set
    // above.
    RaycastHit hit = Physics::raycast(Camera::main()->screenPointToRay(screen), 1000.0f, 512);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), "Platform 1");
}

TEST_F(PhysicsTest, TwoDPointQueriesAndRays) {
    auto make = [&](const char* name, glm::vec3 pos, int layer) {
        GameObject* o = scene().createObject(name);
        o->transform().setPosition(pos);
        o->setLayer(layer);
        return o;
    };
    auto* circle = make("circle", {0, 0, 5}, 0)->addComponent<CircleCollider2D>();
    circle->radius = 1.0f;
    circle->transform().setLocalScale({2, 0.5f, 1});  // radius 2 (the larger scale)
    auto* card = make("card", {1, 0, 1}, 5)->addComponent<BoxCollider2D>();
    card->size = {2, 1};
    card->offset = {0.5f, 0};  // covers x 0.5 .. 2.5, y -0.5 .. 0.5
    // It lies over the origin and has the smallest z, so it would win the query at (0.2, -0.1) if
    // disabled colliders counted.
    make("off", {0, 0, 0}, 0)->addComponent<BoxCollider2D>()->setEnabled(false);

    EXPECT_EQ(Physics2D::overlapPoint({1.9f, 0}), card);  // both cover it; the card is nearer the viewer
    // Ordered by z, smaller first: the card at 1 comes before the circle at 5.
    EXPECT_EQ(Physics2D::overlapPointAll({1.9f, 0}), (std::vector<Collider2D*>{card, circle}));
    EXPECT_EQ(Physics2D::overlapPoint({1.9f, 0}, 1 << 0), circle);
    // About 2.43 from the origin, so outside the circle of radius 2 but still on the card.
    EXPECT_EQ(Physics2D::overlapPoint({2.4f, 0.4f}), card);
    EXPECT_EQ(Physics2D::overlapPoint({0, 1.9f}), circle);
    EXPECT_EQ(Physics2D::overlapPoint({0.2f, -0.1f}), circle);
    EXPECT_EQ(Physics2D::overlapPoint({3, 0}), nullptr);

    // A zero-length cast is a point query; a real one reports where each shape is reached.
    EXPECT_EQ(Physics2D::raycast({2.4f, 0.4f}, {0, 0}, 0).collider, card);
    // A ray orders its hits by distance along it, not by z. From x = -5 the circle's edge at -2 is
    // 3 away and the card's edge at 0.5 is 5.5 away, so the circle comes first here.
    auto hits = Physics2D::raycastAll({-5, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, circle);
    EXPECT_NEAR(hits[0].distance, 3.0f, 1e-5f);
    EXPECT_EQ(hits[1].collider, card);
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-5f);
    // The circle is first reached at 3, beyond the length of 2.5.
    EXPECT_FALSE(Physics2D::raycast({-5, 0}, {1, 0}, 2.5f));
}
