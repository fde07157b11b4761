/*
 * Builds the ready-made widgets on a real canvas and operates them with simulated touches, so that
 * layout, raycasting and click handling are tested together. The fixture registers the art first,
 * since the widgets load sprites from it, then sets up a canvas with a scaler and a raycaster.
 * Cases give positions in canvas units, which are turned into pixels for the touch backend, and
 * run some frames after each touch so that input and animations are processed before anything is
 * checked.
 */
#include <gtest/gtest.h>

#include "art/Art.h"
#include "art/ArtPaths.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"
#include "ui/ButtonPress.h"
#include "ui/CounterLabel.h"
#include "ui/Toggle.h"
#include "ui/Widgets.h"

using namespace vantrel;

namespace {

// A 540 x 960 screen under a 1080 x 1920 canvas: canvas point p from the centre is pixel
// (270, 480) + p / 2.
class WidgetsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerArt();
        GameObject* go = scene().createUIObject("Canvas");
        // A layer other than the default shows whether widgets take it over from their parent.
        go->setLayer(5);
        go->addComponent<Canvas>();
        auto* s = go->addComponent<CanvasScaler>();
        s->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s->referenceResolution = {1080, 1920};
        go->addComponent<GraphicRaycaster>();
        canvas = &go->transform();
    }
    // The screen is half the reference size each way, so one canvas unit is half a pixel: (100,
    // 20) becomes pixel (320, 490).
    static glm::vec2 pixelOf(glm::vec2 canvasPoint) { return glm::vec2(270, 480) + canvasPoint * 0.5f; }
    void tap(glm::vec2 canvasPoint) {
        backend().touchDown(0, pixelOf(canvasPoint));
        // Frames run between press and release so that the two arrive as separate input events.
        frames(2);
        backend().touchUp(0, pixelOf(canvasPoint));
        frames(2);
    }
    Transform* canvas = nullptr;
};

TEST_F(WidgetsTest, ButtonsSinkWhilePressedAndShowTheGreyFaceWhileDisabled) {
    Button* buy = Widgets::primaryButton(canvas, "Buy", "Buy", {0, 0}, {400, 150}, ArtPaths::kIconCoin);
    Button* later = Widgets::secondaryButton(canvas, "Later", "Later", {0, -400}, {400, 150});
    int clicks = 0;
    buy->onClick += [&clicks] { ++clicks; };
    EXPECT_EQ(buy->gameObject().layer(), 5) << "widgets take their parent's layer";
    ASSERT_NE(Widgets::buttonLabel(buy), nullptr);
    EXPECT_EQ(Widgets::buttonLabel(buy)->text, "Buy");
    // A caption that took raycasts would catch the touches meant for the button under it.
    EXPECT_FALSE(Widgets::buttonLabel(buy)->raycastTarget);
    frames(1);

    backend().touchDown(0, pixelOf({100, 20}));  // on the caption: the button still gets it
    // The sinking is animated, so it gets time to settle before the scale is read.
    frames(20);
    EXPECT_LT(buy->transform().localScale().x, 0.95f);
    EXPECT_FLOAT_EQ(later->transform().localScale().x, 1.0f);
    backend().touchUp(0, pixelOf({100, 20}));
    frames(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(buy->transform().localScale().x, 1.0f);

    auto* face = buy->getComponent<Image>();
    // The normal face is remembered here because disabling swaps the sprite on this same Image.
    SpritePtr normal = face->sprite;
    buy->interactable = false;
    // The face changes during a frame, not at the moment interactable is set.
    frames(1);
    EXPECT_EQ(face->sprite, SpriteLibrary::load(ArtPaths::kButtonDisabled));
    tap({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(buy->transform().localScale().x, 1.0f) << "a disabled button does not sink";
    buy->interactable = true;
    frames(1);
    EXPECT_EQ(face->sprite, normal);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndSlidesItsKnob) {
    Toggle* t = Widgets::toggle(canvas, "Sound", {0, 0}, false);
    std::vector<bool> seen;
    t->onValueChanged += [&seen](bool on) { seen.push_back(on); };
    frames(1);
    RectTransform* knob = t->knob->rectTransform();
    float offX = knob->anchoredPosition.x;
    EXPECT_LT(offX, 0.0f);
    tap({0, 0});
    frames(20);
    EXPECT_TRUE(t->isOn());
    // The knob rests at equal distances either side of the track's centre, so the on position is
    // the off position with its sign turned.
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -offX);
    EXPECT_EQ(t->track->color, t->onColor);
    tap({0, 0});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The second tap left the toggle off, so this is a real change of state. No frame runs before
    // the knob is checked, hence it must move within the call.
    t->setIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 2u) << "loading a value raises nothing";
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -offX) << "and jumps without sliding";
}

TEST_F(WidgetsTest, PopupBlocksTheScreenBehindItAndItsCloseButtonClicks) {
    Button* behind = Widgets::primaryButton(canvas, "Behind", "Behind", {0, -300}, {400, 150});
    int behindClicks = 0, closes = 0;
    behind->onClick += [&behindClicks] { ++behindClicks; };
    Widgets::Popup p = Widgets::popupFrame(canvas, "UITest", "Title", {900, 1000});
    p.close->onClick += [&closes] { ++closes; };
    EXPECT_EQ(p.root->gameObject().name(), "UITest");
    EXPECT_EQ(p.title->text, "Title");
    frames(1);
    // This point is over the button behind, but also inside the 900 x 1000 card, which reaches 500
    // units up and down from the centre.
    tap({0, -300});
    EXPECT_EQ(behindClicks, 0) << "the backdrop takes the touch";
    // 800 is beyond the card's edge at 500 and still within the canvas, whose half height is 960.
    tap({0, 800});  // above the card, still on the backdrop
    EXPECT_EQ(behindClicks, 0);
    // The close button overlaps the card's top-right corner.
    tap({450 - 36, 500 - 36});
    EXPECT_EQ(closes, 1);
    // Destroying the root takes the backdrop along, after which the button behind receives touches
    // again.
    scene().destroy(&p.root->gameObject());
    frames(1);
    tap({0, -300});
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(WidgetsTest, CounterLabelShowsAmountsWithTheirSuffixBesideTheCoin) {
    CounterLabel* c = Widgets::counterLabel(canvas, "Coins", {0, 0});
    EXPECT_EQ(c->icon->sprite, SpriteLibrary::load(ArtPaths::kIconCoin));
    c->setValue(1234);
    // Larger amounts are cut to three significant digits with a suffix, while a small one such as
    // 7 is shown as it is.
    EXPECT_EQ(c->shown(), "1.23K");
    c->setValue(7);
    EXPECT_EQ(c->shown(), "7");
    c->setText("Free");
    EXPECT_EQ(c->text->text, "Free");
}

TEST_F(WidgetsTest, ProgressBarHidesWhenEmptyAndClampsItsFraction) {
    Image* bar = Widgets::progressBar(canvas, "Bar", {0, 0}, {600, 40}, Widgets::Palette::kGood, 0.0f);
    // At fraction 0 the Image is switched off altogether instead of being drawn with no width.
    EXPECT_FALSE(bar->enabled());
    Widgets::setProgress(bar, 1.7f);
    EXPECT_TRUE(bar->enabled());
    // The fill's right anchor carries the fraction, so 1.7 has to end up as 1 or the bar would run
    // out of its frame.
    EXPECT_FLOAT_EQ(bar->rectTransform()->anchorMax.x, 1.0f);
}

}  // namespace
