/*
 * Runs value, transform, sequence, shake, rotation and interface tweens against a test engine
 * whose frame time is fixed. A test builds its tweens, advances a counted number of frames and
 * then compares values, states and callback counts with figures worked out by hand. Tweens are
 * registered with the engine when made, so advancing frames is enough to drive them, even where
 * the returned pointer is dropped. The expected numbers depend on the frame length, so a test that
 * changes it does so before the frames concerned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/base/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceTweens.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

// Frames of 1/16 s: every time below is exact in binary.
class TweenTest : public test::EngineTest {
protected:
    // The frame time is set after the base set-up, which provides the engine behind backend(). A
    // test may call this again in its body to get a fresh engine with the same frame length.
    void SetUp() override {
        EngineTest::SetUp();
        backend().setFrameTime(0.0625);
    }
    // A float tween over a plain variable.
    std::shared_ptr<Tweener<float>> tweenOf(float& v, float end, float duration) {
        // Both lambdas hold a reference to v, so v must outlive the frames in which the tween
        // still runs.
        return Tweens::to<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration);
    }
};

// Makes one tween from inside a component's update, in its first call only. The value pointer must
// be set before the first frame, since the tween's getter and setter go through it.
struct Spawner : Component {
    float* value = nullptr;
    bool done = false;
    void update() override {
        if (done) return;
        done = true;
        Tweens::to<float>([this] { return *value; }, [this](float x) { *value = x; }, 10.0f, 0.5f)->setEase(Ease::Linear);
    }
};

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndNamesRoundTrip) {
    // The loop counts on the enumerators being contiguous from zero with InOutBounce last. A curve
    // added after that one would not be covered until the bound is moved.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(easeName(e)));
        // The ends are compared exactly, not approximately, so that a finished tween lands on its
        // end value without rounding residue.
        EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f);
        // Times outside 0 to 1 are clamped to the nearer end: -2 gives 0 and 3 gives 1.
        EXPECT_EQ(evaluateEase(e, -2.0f), 0.0f);
        EXPECT_EQ(evaluateEase(e, 3.0f), 1.0f);
        EXPECT_EQ(parseEase(easeName(e)), e);
    }
    // An unknown name yields an empty optional instead of falling back to some curve.
    EXPECT_FALSE(parseEase("Wobbly").has_value());
    // The directions are not swapped.
    EXPECT_FLOAT_EQ(evaluateEase(Ease::InQuad, 0.5f), 0.25f);
    // InQuad is t squared, so 0.5 gives 0.25; OutQuad is its mirror, 1 - (1 - 0.5)^2 = 0.75. At
    // the middle the two differ, which makes a swap visible.
    EXPECT_FLOAT_EQ(evaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    // The Back curves overshoot: the In form dips below 0 early and the Out form rises above 1
    // late. Clamping therefore applies to the time, not to the result.
    EXPECT_LT(evaluateEase(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.8f), 1.0f);
}

TEST_F(TweenTest, ATweenEndsInTheFirstFrameAtItsDurationAndCallsBackOnce) {
    float v = 2.0f;
    int completes = 0, updates = 0;
    auto t = tweenOf(v, 4.0f, 0.5f);
    t->setEase(Ease::Linear)->onComplete([&] { ++completes; })->onUpdate([&] { ++updates; });
    // Four of the eight frames are half the duration: 2 + (4 - 2) * 0.5 = 3.
    frames(4);  // 0.25 s
    EXPECT_FLOAT_EQ(v, 3.0f);
    EXPECT_TRUE(t->isPlaying());
    frames(3);  // 0.4375 s
    EXPECT_EQ(completes, 0);
    frames(1);  // 0.5 s
    EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t->isComplete());
    // One update for each of the eight frames, the completing one included.
    EXPECT_EQ(updates, 8);
    // Frames after the end must neither repeat the callback nor leave the tween in the manager's
    // active list.
    frames(5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(TweenManager::instance().activeCount(), 0);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsFromThatFrame) {
    float v = 0.0f;
    auto* s = scene().createObject("spawner")->addComponent<Spawner>();
    s->value = &v;
    frames(1);  // made in this frame's update: start value, no time passed
    EXPECT_FLOAT_EQ(v, 0.0f);
    // Four frames are 0.25 s, half of the spawner's 0.5 s tween from 0 to 10. Had the creating
    // frame counted, the value would already be 6.25.
    frames(4);
    EXPECT_FLOAT_EQ(v, 5.0f);
    frames(4);
    EXPECT_FLOAT_EQ(v, 10.0f);
}

TEST_F(TweenTest, DelayRelativeFromAndLoops) {
    float a = 1.0f;
    // With setRelative the 2 is an offset from the start value, not a target. The delay takes four
    // frames, then the value runs from 5 to 5 + 2 = 7 in four more.
    tweenOf(a, 2.0f, 0.25f)->setRelative()->setDelay(0.25f)->setEase(Ease::Linear);
    a = 5.0f;  // the start value is read when the delay ends
    frames(4);
    EXPECT_FLOAT_EQ(a, 5.0f);
    frames(2);
    EXPECT_FLOAT_EQ(a, 6.0f);
    frames(2);
    EXPECT_FLOAT_EQ(a, 7.0f);

    float b = 0.0f;
    int steps = 0, completes = 0;
    auto looped = tweenOf(b, 1.0f, 0.25f);
    // One loop is four frames. The step callback runs at the end of each loop, the last included,
    // while the completion callback runs once after the third.
    looped->setFrom(0.0f)->setLoops(3)->setEase(Ease::Linear)->onStepComplete([&] { ++steps; })->onComplete([&] {
        ++completes;
    });
    frames(6);  // 1.5 loops: restarted from 0
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(steps, 1);
    frames(6);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);

    float c = 0.0f;
    auto yoyo = tweenOf(c, 1.0f, 0.25f);
    // A loop count of -1 never completes. Yoyo plays every second loop backwards, so after six
    // frames the value is on its way down from 1.
    yoyo->setLoops(-1, LoopType::Yoyo)->setEase(Ease::Linear);
    frames(6);  // second loop, halfway back
    EXPECT_FLOAT_EQ(c, 0.5f);
    // 6 + 162 = 168 frames are 10.5 s, or 42 loops of 0.25 s.
    frames(162);  // 10.5 s of an endless loop
    EXPECT_TRUE(yoyo->isPlaying());
    EXPECT_FLOAT_EQ(c, 0.0f);  // an even number of loops: back at the start
}

TEST_F(TweenTest, SequenceAppendJoinIntervalAndCallbacksFollowTheTimeline) {
    GameObject* o = scene().createObject("o");
    Transform& t = o->transform();
    float other = 0.0f;
    std::vector<std::string> log;
    auto s = Tweens::sequence();
    // The timeline is: the first move from 0 to 1 s, the joined tween beside it from 0 to 0.5 s, a
    // gap until 1.5 s where the "mid" callback sits, and the relative move until 2 s. The inserted
    // callback has an absolute time, so it runs first although it is added last.
    s->append(Tweens::moveX(t, 2.0f, 1.0f)->setEase(Ease::Linear))
        ->join(tweenOf(other, 10.0f, 0.5f)->setEase(Ease::Linear))
        ->appendInterval(0.5f)
        ->appendCallback([&] { log.push_back("mid@" + std::to_string(Time::time())); })
        ->append(Tweens::moveX(t, 1.0f, 0.5f)->setRelative()->setEase(Ease::Linear))
        ->insertCallback(0.25f, [&] { log.push_back("early"); });
    s->onComplete([&] { log.push_back("done"); });
    // Only appended pieces lengthen this sequence: 1 + 0.5 + 0.5. The joined tween and the
    // inserted callback lie inside the first second.
    EXPECT_FLOAT_EQ(s->duration(), 2.0f);

    frames(8);  // 0.5 s: the joined step has ended, the first is halfway
    EXPECT_FLOAT_EQ(t.position().x, 1.0f);
    EXPECT_FLOAT_EQ(other, 10.0f);
    EXPECT_EQ(log, std::vector<std::string>{"early"});
    frames(16);  // 1.5 s: the interval is over, the relative move starts from where x is now
    EXPECT_EQ(log.size(), 2u);
    // Both sides go through std::to_string, so the texts match only if the callback ran in the
    // frame at 1.5 s.
    EXPECT_EQ(log[1], "mid@" + std::to_string(1.5));
    EXPECT_FLOAT_EQ(t.position().x, 2.0f);
    // Halfway through the relative move: 2 + 1 * 0.5 = 2.5. An absolute move to 1 would have gone
    // down instead.
    frames(4);
    EXPECT_FLOAT_EQ(t.position().x, 2.5f);
    frames(4);
    EXPECT_FLOAT_EQ(t.position().x, 3.0f);
    EXPECT_EQ(log.back(), "done");
}

TEST_F(TweenTest, ALoopingSequenceRestartsItsStepsAndRunsItsCallbacksEachLoop) {
    GameObject* o = scene().createObject("o");
    Transform& t = o->transform();
    int hits = 0;
    auto s = Tweens::sequence();
    // One loop lasts 0.5 s: y goes from 0 to 1, then from 1 to 3, and the callback sits at the
    // very end.
    s->append(Tweens::localMoveY(t, 1.0f, 0.25f)->setEase(Ease::Linear))
        ->append(Tweens::localMoveY(t, 3.0f, 0.25f)->setEase(Ease::Linear))
        ->appendCallback([&] { ++hits; });
    s->setLoops(-1);
    frames(6);  // 0.375: halfway through the second step of the first loop
    EXPECT_FLOAT_EQ(t.localPosition().y, 2.0f);
    frames(4);  // 0.625: halfway through the first step of the second loop, from 0 again
    EXPECT_EQ(hits, 1);
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.5f);
    // One long frame that crosses several loops runs each loop's callback.
    backend().setFrameTime(0.3125);
    // 0.9375 is still inside the second loop, which ends at 1.0, so no further callback is due.
    frames(1);  // 0.9375
    EXPECT_EQ(hits, 1);
    // This frame passes the loop end at 1.0 and lands 0.25 s into the third loop, exactly where
    // its first step ends with y at 1. The callback runs although no frame falls on the loop end
    // itself.
    frames(1);  // 1.25
    EXPECT_EQ(hits, 2);
    EXPECT_FLOAT_EQ(t.localPosition().y, 1.0f);
}

TEST_F(TweenTest, NestedDelaysStaggerSteps) {
    std::vector<double> starts;
    auto outer = Tweens::sequence();
    for (int i = 0; i < 3; ++i) {
        auto q = Tweens::sequence();
        q->appendCallback([&] { starts.push_back(Time::time()); })->appendInterval(0.25f);
        q->setDelay(0.125f * i);
        // All three are inserted at time 0, so only their own delays of 0, 0.125 and 0.25 s set
        // them apart. The delay is set before the insertion.
        outer->insert(0.0f, q);
    }
    frames(8);
        // Made before the first frame: the first piece starts in it, the others at 0.125 and 0.25.
    EXPECT_EQ(starts, (std::vector<double>{0.0625, 0.125, 0.25}));
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
    float a = 0.0f, b = 0.0f;
    int aDone = 0, bDone = 0, aKilled = 0;
    auto ta = tweenOf(a, 1.0f, 1.0f);
    ta->setEase(Ease::Linear)->onComplete([&] { ++aDone; })->onKill([&] { ++aKilled; });
    auto tb = tweenOf(b, 1.0f, 1.0f);
    tb->setEase(Ease::Linear)->onComplete([&] { ++bDone; });
    frames(4);
    // A plain kill leaves the value where four of sixteen frames brought it, 0.25, and runs only
    // the kill callback. With true the value jumps to its end and the completion callback runs.
    // Both take effect within the call, before another frame.
    ta->kill();
    tb->kill(true);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(aKilled, 1);
    EXPECT_EQ(bDone, 1);
    // Twenty frames are 1.25 s, longer than the tween, so one still running would have reached 1.
    frames(20);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(aDone, 0);

    // Completing a sequence runs its remaining steps and callbacks in order.
    std::vector<int> order;
    auto s = Tweens::sequence();
    s->appendCallback([&] { order.push_back(1); })->appendInterval(1.0f)->appendCallback([&] { order.push_back(2); });
    s->onComplete([&] { order.push_back(3); });
    // No frame has run since the sequence was made, so the kill itself has to play the whole
    // timeline, including the callback at time 0.
    s->kill(true);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    // Completing an endless loop ends it at the end of the loop that is playing.
    float c = 0.0f;
    auto endless = tweenOf(c, 1.0f, 0.5f);
    endless->setEase(Ease::Linear)->setLoops(-1);
    // Ten frames are 0.625 s, a quarter into the second loop. Completing goes to that loop's end
    // value, 1.
    frames(10);
    endless->complete();
    EXPECT_TRUE(endless->isComplete());
    EXPECT_FLOAT_EQ(c, 1.0f);
}

TEST_F(TweenTest, TweensBoundToAnObjectDieWithItWithoutCompleting) {
    GameObject* o = scene().createObject("o");
    GameObject* keep = scene().createObject("keep");
    int completes = 0;
    auto direct = Tweens::move(o->transform(), {5, 0, 0}, 1.0f);
    direct->onComplete([&] { ++completes; });
    auto seq = Tweens::sequence();
    // The steps belong to different objects: the first dies with o, while the second targets keep
    // and must still run.
    seq->append(Tweens::scale(o->transform(), 3.0f, 0.5f))->append(Tweens::moveY(keep->transform(), 4.0f, 0.5f));
    seq->onComplete([&] { ++completes; });
    auto byTarget = Tweens::localMove(keep->transform(), {0, 0, 9}, 1.0f);
    frames(2);
    scene().destroy(o);
    // The object is removed at the end of this frame, after the tweens had their turn, so its
    // tween is noticed as dead only in the next one.
    frames(1);  // gone at the end of this frame
    EXPECT_TRUE(direct->isActive());
    frames(1);
    EXPECT_TRUE(direct->isKilled());
    // The count covers tweens bound directly to this transform. The sequence also moves it, but
    // only through a step inside it, so it survives and can finish below.
    EXPECT_EQ(Tweens::kill(keep->transform()), 1);  // the local move; the sequence is not bound
    EXPECT_TRUE(byTarget->isKilled());
    frames(20);
    EXPECT_EQ(completes, 1);  // only the sequence, which skipped its dead step
    EXPECT_FLOAT_EQ(keep->transform().position().y, 4.0f);
}

TEST_F(TweenTest, ShakesStayWithinTheirStrengthAndComeBackToRest) {
    struct Case {
        const char* name;
        glm::vec3 strength;
        bool snapping;
        bool fadeOut;
    };
    const Case cases[] = {{"planar, fading", {0.05f, 0.05f, 0.0f}, false, true},
                          {"3d, steady", {1.0f, 2.0f, 0.5f}, false, false},
                          {"pixels, snapped", {20.0f, 20.0f, 0.0f}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = scene().createObject(c.name);
        glm::vec3 rest{1.25f, -3.5f, 2.0f};
        o->transform().setPosition(rest);
        auto s = Tweens::shakePosition(o->transform(), 0.5f, c.strength, 50, 90, c.snapping, c.fadeOut);
        float largest = 0.0f;
        bool outside = false;
        // Seven frames are 0.4375 s, so every sample is taken while the 0.5 s shake is still
        // playing.
        for (int i = 0; i < 7; ++i) {
            frames(1);
            glm::vec3 off = o->transform().position() - rest;
            largest = std::max(largest, glm::length(off));
            // The limit holds for each axis on its own, with a small allowance for float rounding.
            // An axis of strength 0 must stay still.
            for (int k = 0; k < 3; ++k) outside |= std::abs(off[k]) > c.strength[k] + 1e-4f;
            if (c.snapping) {
                // Snapping makes the offset whole, not the position: the rest position has
                // fractions such as 1.25, which remain.
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(off[k], std::round(off[k]), 1e-4f);
            }
        }
        EXPECT_FALSE(outside);
        // Without this, a shake that never moved would pass the limit above.
        EXPECT_GT(largest, 0.0f);
        frames(2);
        EXPECT_TRUE(s->isComplete());
        // Compared exactly, since a small remainder would add up over repeated shakes.
        EXPECT_EQ(o->transform().position(), rest);
    }

    // A rotation shake inside an endless loop is at rest again whenever its loop restarts.
    GameObject* button = scene().createObject("button");
    auto loop = Tweens::sequence();
    // One loop is eight frames, four of shaking and four of rest. The checks fall in the middle of
    // the first shake, on the loop's end after eight frames, and in the middle of the second
    // shake.
    loop->append(Tweens::shakeRotation(button->transform(), 0.25f, {0, 0, 15}, 40, 90, true))->appendInterval(0.25f);
    loop->setLoops(-1);
    frames(2);
    EXPECT_NE(button->transform().localRotation(), glm::quat(1, 0, 0, 0));
    frames(6);
    EXPECT_NEAR(glm::angle(button->transform().localRotation()), 0.0f, 1e-5f);
    frames(2);
    EXPECT_NE(button->transform().localRotation(), glm::quat(1, 0, 0, 0));
    loop->kill();
}

TEST_F(TweenTest, RotationModes) {
    GameObject* o = scene().createObject("o");
    Transform& t = o->transform();
    // 720 degrees are two full turns, which end in the orientation they began with. A quaternion
    // cannot show that, so the turning is checked early, at 90 degrees.
    Tweens::localRotate(t, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360)->setEase(Ease::Linear);
    frames(2);  // 1/8 of 720 = 90 degrees
    EXPECT_NEAR(glm::degrees(glm::angle(t.localRotation())), 90.0f, 1e-2f);
    frames(14);
    EXPECT_NEAR(glm::angle(t.localRotation()), 0.0f, 1e-3f);

    GameObject* p = scene().createObject("p");
    p->transform().setLocalEulerAngles({90, 0, 0});
    // Turning about its own y axis after a turn about x.
    Tweens::localRotate(p->transform(), {0, 180, 0}, 0.25f, RotateMode::LocalAxisAdd);
    frames(4);
    // Multiplying on the right applies the turn about the object's own y axis, already tilted by
    // the turn about x. The reverse order would turn about the parent's axis.
    glm::quat expected = glm::quat(glm::radians(glm::vec3(90, 0, 0))) * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    EXPECT_NEAR(std::abs(glm::dot(p->transform().localRotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, AnEngineResetDropsTheOldTweensAndTheNextEngineRunsNewOnes) {
    float a = 0.0f;
    tweenOf(a, 1.0f, 1.0f);
    frames(2);
    float before = a;
    SetUp();  // a fresh engine
    frames(4);
    // The old tween had covered only two of its sixteen frames, so it would have moved the value
    // on if the new engine still ran it.
    EXPECT_FLOAT_EQ(a, before);
    float b = 0.0f;
    tweenOf(b, 1.0f, 0.25f);
    frames(4);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(TweenTest, StepsAtTimesThatDoNotAddUpExactlyStillReachTheirEnds) {
    // 1/60 s has no exact binary form, so the frame times never fall exactly on the steps' ends.
    backend().setFrameTime(1.0 / 60.0);
    float a = 0.0f, b = 0.0f;
    int ends = 0;
    auto s = Tweens::sequence();
    // This step ends at 0.3 + 0.1 + 0.7 = 1.1 s, which is the length of the sequence. The other
    // ends at 0.1 + 3 * 0.2 = 0.7 s. An end lost to rounding would show as a missing callback or a
    // value just short of its target.
    s->insert(0.3, tweenOf(a, 1.0f, 0.7f)->setDelay(0.1f)->onComplete([&] { ++ends; }));
    s->insert(0.1, tweenOf(b, 2.0f, 0.2f)->setLoops(3)->onComplete([&] { ++ends; }));
    s->onComplete([&] { ++ends; });
    seconds(1.1);
    EXPECT_EQ(ends, 3);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
}

TEST_F(TweenTest, OpacityAndFontSizeOfInterfaceElementsDieWithTheirComponent) {
    GameObject* panel = scene().createUIObject("panel");
    auto* group = panel->addComponent<CanvasGroup>();
    auto* image = panel->addComponent<Image>();
    auto* text = scene().createUIObject("label", &panel->transform())->addComponent<Text>();
    Tweens::fade(*group, 0.0f, 0.25f)->setEase(Ease::Linear);
    Tweens::fade(*image, 0.5f, 0.25f)->setEase(Ease::Linear);
    text->fontSize = 10.0f;
    auto size = Tweens::fontSize(*text, 30.0f, 0.5f);
    size->setEase(Ease::Linear);
    // Two frames are half of the fades and a quarter of the size tween: alpha goes 1 to 0.5, the
    // colour's alpha 1 to 0.75, and the size 10 + 20 * 0.25 = 15.
    frames(2);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.75f);
    EXPECT_FLOAT_EQ(text->fontSize, 15.0f);
    frames(2);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(image->color.a, 0.5f);
    // Only the component is destroyed and its object stays, so the tween has to be bound to the
    // component itself.
    scene().destroy(text);
    frames(2);
    EXPECT_TRUE(size->isKilled());
}
