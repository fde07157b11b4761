/*
 * Runs bursts of flying pieces, the individual flight patterns, the name registry and the
 * pointer's hand switching against a test scene and a simulated clock. The animation tests add
 * their motion to a tween sequence, step the frames, and compare visibility, scale, position and
 * lifetime at known times. A fixed frame length and a fixed random seed are set before each test,
 * so the times and paths can be repeated. The registry test needs no sequence: it follows one name
 * through creation, replacement, removal and destruction.
 */
#include <gtest/gtest.h>

#include "engine/anim/Tweens.h"
#include "engine/base/Time.h"
#include "engine/scene/Resources.h"
#include "support/TestSupport.h"
#include "ui/ABAnimation.h"
#include "ui/Pointer.h"

using namespace vantrel;

namespace {

class ABAnimationTest : public test::EngineTest {
protected:
    // With 0.05 s a frame, frames(n) moves the clock by n * 0.05 s, and the times in the tests are
    // built on that. The seed is set again for each test, so a pattern's random choices do not
    // depend on which tests ran before.
    void SetUp() override {
        EngineTest::SetUp();
        backend().setFrameTime(0.05);
        ABAnimation::Random().seed(7);
    }
};

}  // namespace

TEST_F(ABAnimationTest, ABurstReleasesItsPiecesOneAfterAnotherAndDestroysThemOnArrival) {
    GameObject* from = scene().createObject("from");
    from->transform().setPosition({-3, 0, 0});
    scene().createObject("to")->transform().setPosition({3, 4, 0});
    std::vector<GameObject*> pieces;
    // Burst calls this once per piece, and all five calls happen before it returns: the count is
    // asserted without a frame having run.
    auto make = [&] {
        pieces.push_back(scene().createObject("coin"));
        return pieces.back();
    };
    auto s = Tweens::sequence();
    // Five pieces fly for 0.5 s each and start 0.1 s apart, so the last starts at 0.4 s and lands
    // at 0.9 s, the length of the sequence.
    ABAnimation::Burst(s, &ABAnimation::Anim_ArcUp, make, from, std::string("to"), 5, 0.5f, 0.1f);
    // The raw pointers must not be read once a piece is destroyed. A Ref turns false at that
    // point, so it can be tested afterwards.
    std::vector<Ref<GameObject>> refs(pieces.begin(), pieces.end());
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_FLOAT_EQ(s->duration(), 0.9f);

    // Each piece stays hidden until its own start, then appears at the source.
    std::vector<double> shownAt(5, -1);
    // Twelve frames reach 0.6 s, past the last start at 0.4 s. The -1 marks a piece not seen yet,
    // so just the first sighting is recorded.
    for (int f = 0; f < 12; ++f) {
        frames(1);
        for (size_t i = 0; i < 5; ++i)
            if (shownAt[i] < 0 && refs[i]->activeSelf()) shownAt[i] = Time::time();
    }
    // Made before the first frame (0.05 s), so the first shows in it, the others at 0.1 s steps.
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(shownAt[i], std::max(0.05, 0.1 * double(i)), 1e-9) << i;

    frames(5);  // 0.85 s: the first has arrived and is gone, the last is on its way
    EXPECT_FALSE(refs[0]);
    ASSERT_TRUE(refs[4]);
    glm::vec3 p = refs[4]->transform().position();
    EXPECT_GT(p.x, -3.0f);
    EXPECT_LT(p.x, 3.0f);
    frames(1);  // 0.9 s: the last arrives
    for (auto& r : refs) EXPECT_FALSE(r);
}

TEST_F(ABAnimationTest, PiecesGoToOnDestroyInsteadWhenGivenAndEveryPatternArrives) {
    using Method = ABAnimation::AnimationMethod;
    const std::pair<const char*, Method> patterns[] = {
        {"ArcUp", &ABAnimation::Anim_ArcUp},
        {"ArcDown", &ABAnimation::Anim_ArcDown},
        {"PopFly", &ABAnimation::Anim_PopFly},
        {"PopFly3D_Mild", &ABAnimation::Anim_PopFly3D_Mild},
        {"PopFly3D", &ABAnimation::Anim_PopFly3D},
        {"FountainFly3D", &ABAnimation::Anim_FountainFly3D},
    };
    for (auto& pattern : patterns) {
        // Named copies, not structured bindings: Clang 14 cannot capture those in a lambda.
        const std::string name = pattern.first;
        // The method is a plain pointer, so Burst runs any of the patterns through the same call.
        auto method = pattern.second;
        SCOPED_TRACE(name);
        std::vector<glm::vec3> arrivedAt;
        auto s = Tweens::sequence();
        // Here both ends are given as points instead of an object and a name. The last argument
        // receives the piece on arrival, in place of its destruction.
        ABAnimation::Burst(s, method, [&] { return scene().createObject(name); }, glm::vec3(0, 0, 0),
                           glm::vec3(2, -1, 0.5f), 2, 1.0f, 0.2f,
                           [&](GameObject* g) { arrivedAt.push_back(g->transform().position()); });
        // The length is read from the sequence, and two extra frames make sure the last arrival
        // has been handled.
        seconds(s->duration() + 0.1);
        ASSERT_EQ(arrivedAt.size(), 2u);
        for (auto& p : arrivedAt) {
            EXPECT_NEAR(p.x, 2.0f, 1e-4f);
            EXPECT_NEAR(p.y, -1.0f, 1e-4f);
            EXPECT_NEAR(p.z, 0.5f, 1e-4f);
        }
        // The pieces carry the name of their pattern, so one left over from an earlier pass cannot
        // satisfy this.
        EXPECT_TRUE(scene().find(name)) << "kept by onDestroy";
    }
}

TEST_F(ABAnimationTest, PopFlyGrowsThenShrinksOnItsWay) {
    GameObject* g = scene().createObject("g");
    auto s = ABAnimation::Anim_PopFly(Tweens::sequence(), g->transform(), {5, 5, 0}, 1.0f);
    seconds(0.649);  // 13 frames: the first phase (0.66 s) nearly over
    EXPECT_NEAR(g->transform().localScale().x, 1.75f, 0.02f);
    EXPECT_GT(g->transform().localScale().x, 1.7f);
    // Together with the 0.65 s already run this gives 1.0 s, the full length. The end values are
    // compared exactly: the tween must finish on its targets, not near them.
    seconds(0.35);
    EXPECT_TRUE(s->isComplete());
    EXPECT_EQ(g->transform().localScale(), glm::vec3(0.5f));
    EXPECT_EQ(g->transform().position(), glm::vec3(5, 5, 0));
}

TEST_F(ABAnimationTest, TheRegistryKeepsOneObjectPerName) {
    int built = 0;
    // The counter goes up when an object is really built, so two lookups with one build prove that
    // the second returned the registered object.
    Resources::registerTemplate("test/Ghost", [&](Scene& sc, Transform* p) {
        ++built;
        return sc.createObject("Ghost", p);
    });
    Transform* a = ABAnimation::PGetOrCreate("ghost", "test/Ghost");
    Transform* b = ABAnimation::PGetOrCreate("ghost", "test/Ghost");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(ABAnimation::PExists("ghost"));

    GameObject* other = scene().createObject("other");
    // Registering a name already in use points it at the new transform.
    ABAnimation::PRegister("ghost", &other->transform());
    EXPECT_EQ(ABAnimation::PGet("ghost"), &other->transform());
    // This forgets the name and leaves the object alone, which is why "other" can be registered
    // again below.
    ABAnimation::PDeregister("ghost");
    EXPECT_FALSE(ABAnimation::PExists("ghost"));

    ABAnimation::PRegister("other", &other->transform());
    // The name is gone at once. The object is looked for after a frame, as destruction need not be
    // finished before then.
    ABAnimation::PDestroy("other");
    EXPECT_FALSE(ABAnimation::PExists("other"));
    frames(1);
    EXPECT_EQ(scene().find("other"), nullptr);
    EXPECT_EQ(ABAnimation::PGetOrCreate("x", "test/missing"), nullptr);
}

TEST_F(ABAnimationTest, PointerAlternatesItsHandsEveryHalfSecond) {
    GameObject* root = scene().createObject("Pointer");
    GameObject* h1 = scene().createObject("hand1", &root->transform());
    GameObject* h2 = scene().createObject("hand2", &root->transform());
    // The hands are assigned in the setup because the first toggle happens while the component is
    // being made and already switches them.
    auto* p = root->addComponentWith<Pointer>([&](Pointer& ptr) {
        ptr._hand1 = h1;
        ptr._hand2 = h2;
    });
    EXPECT_TRUE(p->press);  // toggled once when made
    EXPECT_TRUE(h1->activeSelf());
    EXPECT_FALSE(h2->activeSelf());

    // 1.2 s holds two full half seconds, so press flips twice and is true again, and the remaining
    // 0.2 s counts towards the next switch.
    p->advance(1.2f);  // two switches, 0.2 s kept
    EXPECT_TRUE(p->press);
    EXPECT_NEAR(p->time(), 0.2f, 1e-5f);

    // The 0.2 s kept from before and these 0.3 s make 0.5 s, which gives the third switch.
    seconds(0.3);  // reaches 0.5 in the frame loop
    EXPECT_FALSE(p->press);
    EXPECT_FALSE(h1->activeSelf());
    EXPECT_TRUE(h2->activeSelf());
}
