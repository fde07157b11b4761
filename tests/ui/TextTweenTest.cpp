/*
 * Follows a number on screen from the value set to the text shown: formatting, counting over time,
 * choosing the element to write to, fading a panel at zero, and following a stored amount. Tests
 * set a value, run frames and read the shown text, and a count takes 0.25 s, or four frames.
 * Settings are given before the component starts, and most tests run one frame to let it start.
 * The user test also needs the schema row and the current user in place before its counter is
 * made.
 */
#include <gtest/gtest.h>

#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/scene/Resources.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "store/Schema.h"
#include "store/User.h"
#include "support/TestSupport.h"
#include "ui/SceneHelpers.h"
#include "ui/TextTween.h"

using namespace vantrel;
using Mode = TextTween::AnimationMode;

namespace {

class TextTweenTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 0.0625 is 1/16 and has an exact binary form, so four frames add up to exactly 0.25 s and
        // the halfway values can be compared closely.
        backend().setFrameTime(0.0625);
    }
    void TearDown() override {
        // A test may have made a local User the current one, so the pointer is dropped before the
        // engine goes.
        Game::SetMe(nullptr);
        EngineTest::TearDown();
    }
    template <class Setup>
    TextTween* make(Setup&& setup) {
        // The setup runs before the start, so the settings are in place when the counter first
        // reads them.
        auto* t = scene().createUIObject("counter")->addComponentWith<TextTween>(setup);
        frames(1);  // start
        return t;
    }
    TextTween* make() {
        return make([](TextTween&) {});
    }
};

}  // namespace

TEST(TextTweenFormat, NumericFormats) {
    struct Case {
        double value;
        const char* format;
        const char* text;
    };
    // N groups the thousands and F does not, and the digit is the number of decimals. Halves round
    // away from zero (-1234.5 gives -1,235), a result of zero loses its minus sign, and rounding
    // up can add a group: 999.999 becomes 1,000.00.
    const Case cases[] = {
        {1234.4, "N0", "1,234"},      {1234.5, "F2", "1234.50"},   {1234567.891, "N2", "1,234,567.89"},
        {-1234.5, "N0", "-1,235"},    {0.5, "N0", "1"},            {-0.4, "N0", "0"},
        {999.999, "N2", "1,000.00"},  {12, "F0", "12"},            {100, "N0", "100"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
}

TEST_F(TextTweenTest, DefaultModeShowsTheFirstValueAtOnceAndCountsToLaterOnes) {
    TextTween* t = make();
    // There is no earlier value to count from, so no tween is made and null comes back.
    EXPECT_EQ(t->setValue(10.0f), nullptr);
    EXPECT_EQ(t->shownText(), "10");
    int done = 0;
    TweenPtr tw = t->setValue(20.0f, Mode::Default, [&] { ++done; });
    ASSERT_TRUE(tw);
    frames(2);  // 0.125 of 0.25 s, linear
    // From 10 to 20 at half the time: 10 + 10 * 0.125 / 0.25 = 15.
    EXPECT_FLOAT_EQ(t->value(), 15.0f);
    EXPECT_EQ(t->shownText(), "15");
    frames(2);
    EXPECT_FLOAT_EQ(t->value(), 20.0f);
    EXPECT_EQ(done, 1);

    // Never jumps, even while a count is running; Always counts even the first value.
    t->setValue(100.0f);
    t->setValue(7.0f, Mode::Never);
    EXPECT_EQ(t->shownText(), "7");
    TextTween* fresh = make();
    // A new counter starts from 0, so halfway to 8 it shows 4.
    ASSERT_TRUE(fresh->setValue(8.0f, Mode::Always));
    frames(2);
    EXPECT_EQ(fresh->shownText(), "4");
    frames(2);
    EXPECT_EQ(fresh->shownText(), "8");
}

TEST_F(TextTweenTest, FormatsFollowTheSettings) {
    TextTween* fixed = make([](TextTween& t) {
        t._decimalPlaces = 2;
        t._thousandSeparator = false;
    });
    EXPECT_EQ(fixed->numericFormat(), "F2");
    fixed->setValue(1234.5f);
    EXPECT_EQ(fixed->shownText(), "1234.50");

    TextTween* plain = make();
    EXPECT_EQ(plain->numericFormat(), "N0");
    plain->setValue(1234.4f);
    EXPECT_EQ(plain->shownText(), "1,234");

    TextTween* rate = make([](TextTween& t) {
        t._prefix = "x";
        t._suffix = "/s";
    });
    rate->setValue(3.0f);
    EXPECT_EQ(rate->shownText(), "x3/s");
    // Changing the prefix and suffix does not redraw by itself, so the old text stays until
    // something else does.
    rate->setText("+", "");  // shown from the next redraw
    EXPECT_EQ(rate->shownText(), "x3/s");
    // The offset is added to the shown value and redraws at once: 3 + 2 = 5, now with the new
    // prefix and no suffix.
    rate->setOffset(2.0f);
    EXPECT_EQ(rate->shownText(), "+5");

    TextTween* sig = make([](TextTween& t) { t._useSigFigs = true; });
    sig->setValue(1234567.0f);
    // Compared with the helper itself, so this test fixes which formatter is used and not its
    // digits.
    EXPECT_EQ(sig->shownText(), Helpers::SigFigs(1234567.0f).ToStringPadded());
}

TEST_F(TextTweenTest, TheTextGoesToTheSetElementElseToOneOnTheSameObject) {
    GameObject* label = scene().createUIObject("label");
    auto* elsewhere = label->addComponent<Text>();
    GameObject* g = scene().createUIObject("counter");
    auto* own = g->addComponent<Text>();
    // The explicit element wins, even though the object has a Text of its own, which must stay
    // untouched.
    auto* set = g->addComponentWith<TextTween>([&](TextTween& t) { t._text = elsewhere; });
    set->setValue(42.0f);
    EXPECT_EQ(elsewhere->text, "42");
    EXPECT_EQ(own->text, "");

    auto* found = scene().createUIObject("b")->addComponent<Text>();
    // No frame runs in this test, so the element has to be found when the first value is set, not
    // at the start.
    found->gameObject().addComponent<TextTween>()->setValue(7.0f);
    EXPECT_EQ(found->text, "7");
    auto* world = scene().createObject("w")->addComponent<TextMesh>();
    world->gameObject().addComponent<TextTween>()->setValue(9.0f);
    EXPECT_EQ(world->text, "9");
    // Nowhere to write: the text is only kept.
    auto* bare = scene().createObject("bare")->addComponent<TextTween>();
    bare->setValue(3.0f);
    EXPECT_EQ(bare->shownText(), "3");
}

TEST_F(TextTweenTest, ZeroFadesThePanelOutAndNegativeValuesChangeNothing) {
    GameObject* panel = scene().createUIObject("panel");
    auto* group = panel->addComponent<CanvasGroup>();
    GameObject* g = scene().createUIObject("counter", &panel->transform());
    // The group sits on the parent and is not passed in, so the counter has to find it above
    // itself.
    auto* t = g->addComponentWith<TextTween>([](TextTween& tt) { tt._hideCanvasGroupIfZero = true; });
    frames(1);
    EXPECT_TRUE(t->hiddenCanvasGroup());  // hidden from the start, at once
    EXPECT_EQ(group->alpha, 0.0f);

    t->setValue(5.0f);
    // The flag changes at once and the alpha follows over the next four frames, so the two can
    // differ during a fade.
    EXPECT_FALSE(t->hiddenCanvasGroup());
    frames(2);
    EXPECT_NEAR(group->alpha, 0.5f, 0.3f);  // fading in over 0.25 s
    frames(2);
    EXPECT_EQ(group->alpha, 1.0f);

    // Never makes the number jump, but the panel still takes its time to fade.
    t->setValue(0.0f, Mode::Never);
    EXPECT_TRUE(t->hiddenCanvasGroup());
    frames(4);
    EXPECT_EQ(group->alpha, 0.0f);
    // A negative value neither shows nor hides, so the panel stays as the zero before it left it.
    t->setValue(-3.0f, Mode::Never);
    frames(4);
    EXPECT_TRUE(t->hiddenCanvasGroup());
    EXPECT_EQ(group->alpha, 0.0f);

    // Inactive: the flag follows the value, the panel is left as it is.
    panel->setActive(false);
    t->setValue(2.0f, Mode::Never);
    EXPECT_FALSE(t->hiddenCanvasGroup());
    frames(4);
    EXPECT_EQ(group->alpha, 0.0f);
}

namespace {
// Sets a value on its neighbour while the object is being destroyed.
struct LateSetter : Component {
    TextTween* text = nullptr;
    TweenPtr result;
    void onDestroy() override { result = text->setValue(3.0f); }
};
}  // namespace

TEST_F(TextTweenTest, DestroyedStopsCountingWithoutCallingBackAndWarnsOnSet) {
    TextTween* t = make();
    // The warning checked below needs the counter to count as destroyed by the time this
    // component's onDestroy runs.
    auto* late = t->gameObject().addComponent<LateSetter>();
    late->text = t;
    // The first value is shown at once, so the next call has something to count from and returns a
    // running tween.
    t->setValue(1.0f);
    int done = 0;
    TweenPtr tw = t->setValue(50.0f, Mode::Default, [&] { ++done; });
    frames(1);
    test::LogCapture log;
    scene().destroy(&t->gameObject());
    // The destruction is carried out by the end of this frame, and with it the late call that logs
    // the warning.
    frames(1);
    EXPECT_EQ(log.count("Set value called on a destroyed Polishing Text Tween!", LogType::Warning), 1);
    EXPECT_TRUE(tw->isKilled());
    // Eight frames are 0.5 s, twice the length of a count, so a callback still pending would have
    // come by now.
    frames(8);
    EXPECT_EQ(done, 0);
}

TEST_F(TextTweenTest, ABoundExpressionIsFollowedUntilAutoUpdateIsOff) {
    // The default row is set up before the User is made from the schema.
    Config::ZorvaneSchema()["User"]["default"] = {};
    User me("player-1");
    Game::SetMe(&me);
    me.currencies()[Value(1)];  // the coin row
    // Looks the row up on each use instead of holding on to a reference.
    auto coins = [&] { return me.currencies()[Value(1)]; };
    coins()->set("amount", 5);

    TextTween* t = make([](TextTween& tt) {
        tt._zorvaneMLSource = R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","operator":">=","target":1}])";
    });
    ASSERT_TRUE(t->zml());
    // The text shows the current amount, 5, and not the target of 1. It is there after the single
    // frame in make, as a first value is not counted.
    EXPECT_EQ(t->shownText(), "5");
    coins()->set("amount", 8);
    // Four frames cover the whole count from 5 to 8.
    frames(4);
    EXPECT_EQ(t->shownText(), "8");

    t->zmlAutoUpdateOff();
    coins()->set("amount", 12);
    frames(4);
    EXPECT_EQ(t->shownText(), "8");
    // Switching back on picks up the 12 stored in the meantime, without a further change to the
    // row.
    t->zmlAutoUpdateOn();
    frames(4);
    EXPECT_EQ(t->shownText(), "12");
}

