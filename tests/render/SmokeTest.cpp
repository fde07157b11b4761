/*
 * Runs a small world and an interface through the engine together for thirty frames, then checks
 * that the offscreen renderer is ok and has counted frames. The camera, sprite, label and
 * particles are built first, then an overlay canvas with a sliced panel and marked-up text. The
 * renderer is attached once all of that stands and before the frames run. No pixels are compared.
 */
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/OffscreenRenderer.h"
#include "engine/Painter.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"

namespace vantrel::test {

TEST_F(RenderTest, Smoke) {
    GameObject* camGo = scene().createObject("Main Camera");
    camGo->setTag("MainCamera");
    auto* cam = camGo->addComponent<Camera>();
    cam->orthographic = true;
    camGo->transform().setPosition({0, 0, -10});
    auto gem = Sprite::fromRecipe({128, 128}, [](Painter& p) {
        Path body = Path::roundedPolygon(Path::regularPoints({64, 66}, 54, 6), 10);
        p.shadow(body, Colors::withAlpha(Colors::black, 0.35f), {0, -5}, 8);
        p.fill(body, Paint::linear({0, 12}, {0, 120}, Colors::hex(0x7B2FF7), Colors::hex(0xC490FF)));
        p.outline(body, Colors::hex(0x3A0E80), 4);
        p.text("7", {64, 62}, 56, Colors::white, {0.5f, 0.5f}, FontStyle::Bold, 4, Colors::hex(0x3A0E80));
    });
    auto* sr = scene().createObject("Gem")->addComponent<SpriteRenderer>();
    sr->sprite = gem;
    sr->transform().setLocalScale(glm::vec3(2));
    auto* tm = scene().createObject("Label")->addComponent<TextMesh>();
    tm->text = "Hello <color=#ffcc00>world</color>";
    tm->transform().setPosition({0, -2.5f, 0});
    auto* ps = scene().createObject("Sparks")->addComponent<ParticleSystem>();
    ps->transform().setPosition({0, 2.5f, 0});
    ps->startSpeed = {1, 2};
    ps->startSize = {0.2f, 0.4f};
    ps->startLifetime = 1;
    // With a lifetime of one second, 60 new particles a second level off at about 60 alive.
    ps->emission.rateOverTime = 60;

    Canvas* canvas = overlayCanvas();
    // The reference screen reaches 960 units below its centre; the panel spans -850 to -550 and so
    // stays on it.
    Image* panel = image(&canvas->transform(), "Panel", {0, -700}, {900, 300}, Colors::hex(0xFFFFFF));
    panel->sprite = UISprites::shadowedPanel(32, 12);
    panel->type = Image::Type::Sliced;
    auto* t = element(&panel->transform(), "Text", {0, 0}, {800, 200})->addComponent<Text>();
    t->text = "<b>Bold</b> and <size=80>big</size> text";
    t->fontSize = 50;
    t->alignment = TextAnchor::MiddleCenter;

    auto off = OffscreenRenderer::attach();
    frames(30);
    ASSERT_TRUE(off->ok());
    // The picture is written just when the variable names a path, and the result does not depend
    // on it.
    if (const char* out = std::getenv("VANTREL_SMOKE_PNG")) off->savePNG(out);
    EXPECT_GT(off->framesRendered(), 0);
}

}  // namespace vantrel::test
