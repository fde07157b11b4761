#include <atomic>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/paint/Painter.h"
#include "engine/render/RenderPass.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

namespace vantrel::test {

namespace {

SpritePtr solid(Color c, glm::ivec2 size = {100, 100}) {
    return Sprite::fromRecipe(size, [c, size](Painter& p) { p.fillRect(0, 0, static_cast<float>(size.x), static_cast<float>(size.y), c); });
}

// Left half red, right half blue.
SpritePtr halves() {
    return Sprite::fromRecipe({100, 100}, [](Painter& p) {
        p.fillRect(0, 0, 50, 100, Colors::hex(0xFF0000));
        p.fillRect(50, 0, 50, 100, Colors::hex(0x0000FF));
    });
}

glm::ivec3 rgbAt(const OffscreenRenderer& r, int x, int yFromBottom) {
    auto px = r.pixels();
    int y = r.size().y - 1 - yFromBottom;
    size_t i = (static_cast<size_t>(y) * r.size().x + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}

class PixelTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        backend().setScreenSize({200, 200});
        GameObject* camGo = scene().createObject("Main Camera");
        camGo->setTag("MainCamera");
        cam = camGo->addComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 1.0f;  // 100 pixels a unit
        cam->backgroundColor = Colors::hex(0x000000);
        camGo->transform().setPosition({0, 0, -10});
    }
    SpriteRenderer* sprite(const std::string& name, SpritePtr s, glm::vec3 pos) {
        auto* r = scene().createObject(name)->addComponent<SpriteRenderer>();
        r->sprite = std::move(s);
        r->transform().setPosition(pos);
        return r;
    }
    OffscreenRenderer& draw() {
        out = std::make_unique<OffscreenRenderer>(glm::ivec2{200, 200});
        out->render(scene());
        return *out;
    }
    Camera* cam = nullptr;
    std::unique_ptr<OffscreenRenderer> out;
};

}  // namespace

// Which of two overlapping sprites shows: sorting layer first, then order, then the nearer.
TEST_F(PixelTest, SortingLayerThenOrderThenDistance) {
    struct Case {
        const char* layerA;
        int orderA;
        float zA;
        const char* layerB;
        int orderB;
        float zB;
        bool aOnTop;
    };
    const Case cases[] = {
        {"Default", 5, 0, "Default", 1, 0, true},
        {"Default", 1, 0, "Default", 5, 0, false},
        {"Modal", 0, 0, "UI", 100, 0, true},
        {"Default", 0, -1, "Default", 0, 1, true},  // A nearer the camera
        {"Default", 0, 1, "Default", 0, -1, false},
    };
    for (const Case& c : cases) {
        Engine::instance().scene().destroyAll();
        SetUp();
        SpriteRenderer* a = sprite("A", solid(Colors::hex(0xFF0000)), {0, 0, c.zA});
        SpriteRenderer* b = sprite("B", solid(Colors::hex(0x00FF00)), {0.2f, 0, c.zB});
        a->setSortingLayerName(c.layerA);
        a->sortingOrder = c.orderA;
        b->setSortingLayerName(c.layerB);
        b->sortingOrder = c.orderB;
        glm::ivec3 mid = rgbAt(draw(), 110, 100);
        EXPECT_EQ(mid, c.aOnTop ? glm::ivec3(255, 0, 0) : glm::ivec3(0, 255, 0)) << c.layerA << c.orderA << c.zA;
    }
}

// A turn about the vertical axis squashes the picture horizontally and never mirrors it.
TEST_F(PixelTest, TurningAboutTheVerticalAxisSquashesWithoutMirroring) {
    SpriteRenderer* s = sprite("Card", halves(), {0, 0, 0});
    OffscreenRenderer& flat = draw();
    EXPECT_EQ(rgbAt(flat, 60, 100), glm::ivec3(255, 0, 0));
    EXPECT_EQ(rgbAt(flat, 140, 100), glm::ivec3(0, 0, 255));

    s->transform().setEulerAngles({0, 180, 0});
    OffscreenRenderer& back = draw();
    EXPECT_EQ(rgbAt(back, 60, 100), glm::ivec3(255, 0, 0));
    EXPECT_EQ(rgbAt(back, 140, 100), glm::ivec3(0, 0, 255));

    s->transform().setEulerAngles({0, 60, 0});  // cos 60 = half as wide: 50 pixels
    OffscreenRenderer& turned = draw();
    EXPECT_EQ(rgbAt(turned, 80, 100), glm::ivec3(255, 0, 0));
    EXPECT_EQ(rgbAt(turned, 120, 100), glm::ivec3(0, 0, 255));
    EXPECT_EQ(rgbAt(turned, 70, 100), glm::ivec3(0, 0, 0));
    EXPECT_EQ(rgbAt(turned, 130, 100), glm::ivec3(0, 0, 0));
}

// Small drawings far from the origin keep their size (no digits lost in the projection).
TEST_F(PixelTest, FarFromTheOriginSizesStayExact) {
    cam->transform().setPosition({10000, 0, -10});
    auto big = Sprite::fromRecipe({100, 100}, [](Painter& p) { p.fillRect(0, 0, 100, 100, Colors::hex(0xFFFFFF)); },
                                  {0.5f, 0.5f}, 1.0f);  // 100 units wide
    SpriteRenderer* s = sprite("Far", big, {10000, 0, 0});
    s->transform().setLocalScale({0.01f, 0.01f, 1});  // one unit: 100 pixels
    OffscreenRenderer& r = draw();
    int lit = 0;
    for (int x = 0; x < 200; ++x) lit += rgbAt(r, x, 100).x > 128 ? 1 : 0;
    EXPECT_NEAR(lit, 100, 1);
}

// A mask cuts its children off at its rectangle; a group's alpha fades what is below it.
TEST_F(PixelTest, MaskClipsAndGroupFades) {
    Canvas* canvas = overlayCanvas({200, 200});
    GameObject* mask = element(&canvas->transform(), "Mask", {0, 0}, {100, 100});
    mask->addComponent<RectMask>();
    image(&mask->transform(), "Wide", {0, 0}, {180, 40}, Colors::hex(0xFFFFFF));
    GameObject* faded = element(&canvas->transform(), "Faded", {0, -80}, {40, 20});
    faded->addComponent<CanvasGroup>()->alpha = 0.5f;
    image(&faded->transform(), "Grey", {0, 0}, {40, 20}, Colors::hex(0xFFFFFF));
    OffscreenRenderer& r = draw();
    EXPECT_EQ(rgbAt(r, 100, 100), glm::ivec3(255, 255, 255));
    EXPECT_EQ(rgbAt(r, 60, 100), glm::ivec3(255, 255, 255));
    EXPECT_EQ(rgbAt(r, 40, 100), glm::ivec3(0, 0, 0));   // outside the mask
    EXPECT_EQ(rgbAt(r, 160, 100), glm::ivec3(0, 0, 0));
    glm::ivec3 half = rgbAt(r, 100, 20);
    EXPECT_NEAR(half.x, 128, 2);
}

TEST(PainterTest, CoverageIsAntialiasedAndExact) {
    Painter p(64, 64);
    p.fillCircle({32, 32}, 20, Colors::white);
    double area = 0;
    bool soft = false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float a = p.pixel(x, y).a;
            area += a;
            soft = soft || (a > 0.05f && a < 0.95f);
        }
    EXPECT_NEAR(area, 3.14159265 * 400, 3.14159265 * 400 * 0.005);  // within half a percent
    EXPECT_TRUE(soft);
    // A ring leaves its hole empty; a gradient runs from one colour to the other.
    Painter q(100, 20);
    q.fill(Path::ring({10, 10}, 9, 5), Colors::white);
    EXPECT_EQ(q.pixel(10, 10).a, 0.0f);
    EXPECT_GT(q.pixel(10, 3).a, 0.99f);
    q.fillRect(20, 0, 80, 20, Paint::linear({20, 0}, {100, 0}, Colors::hex(0xFF0000), Colors::hex(0x0000FF)));
    EXPECT_GT(q.pixel(21, 10).r, 0.95f);
    EXPECT_GT(q.pixel(98, 10).b, 0.95f);
    // y runs up: a shape at the bottom lands in the last rows.
    Painter r(10, 10);
    r.fillRect(0, 0, 10, 2, Colors::white);
    EXPECT_EQ(r.pixel(5, 9).a, 1.0f);
    EXPECT_EQ(r.pixel(5, 0).a, 0.0f);
}

}  // namespace vantrel::test

namespace vantrel::test {

// A frame that shows new pictures paints them together before it is drawn: each shows in that
// first frame, each recipe runs once even when two renderers show it, and recipes that write
// text or read another sprite's picture may run side by side.
TEST_F(PixelTest, NewPicturesShowInTheirFirstFrameAndArePaintedOnce) {
    static std::atomic<int> runs{0};
    runs = 0;
    SpritePtr inner = solid(Colors::hex(0x00FF00), {20, 20});
    std::vector<SpritePtr> pictures;
    for (int i = 0; i < 8; ++i) {
        pictures.push_back(Sprite::fromRecipe({40, 40}, [i, inner](Painter& p) {
            ++runs;
            p.fillRect(0, 0, 40, 40, Colors::hex(0x0000FF));
            p.text(std::to_string(i), {20, 20}, 24, Colors::white, {0.5f, 0.5f});
            if (i % 2) (void)inner->texture();
        }));
    }
    for (int i = 0; i < 8; ++i) sprite("Picture" + std::to_string(i), pictures[i], {-0.8f + 0.2f * i, 0.5f, 0});
    sprite("Again", pictures[0], {-0.8f, -0.5f, 0});
    OffscreenRenderer& r = draw();
    EXPECT_EQ(runs.load(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rgbAt(r, 20 + 20 * i, 150).z, 255) << "picture " << i;
    EXPECT_EQ(rgbAt(r, 20, 50).z, 255);  // the second renderer of the first picture

    r.render(scene());
    EXPECT_EQ(runs.load(), 8);  // the next frame finds them painted
    EXPECT_EQ(rgbAt(r, 20, 150).z, 255);
}

}  // namespace vantrel::test
