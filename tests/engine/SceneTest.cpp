/*
 * Runs small component types in a live scene, steps the engine a chosen number of frames or
 * seconds, and compares what the components recorded with an exact expected list. The checks
 * depend on when things happen: some effects are there as soon as a call returns, such as waking
 * on activation, while others, such as start and destruction, wait for the next frame. Recorders
 * and callbacks write through pointers or references into data held by the test, so that data has
 * to live as long as they can still run.
 */
#include "engine/base/Time.h"
#include "engine/scene/Routines.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// Writes each callback it receives into a shared log as "id.event". note() uses the log pointer
// without a check, so log must be set before the component wakes.
struct Lifecycle : Component {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void note(const char* what) { log->push_back(id + "." + what); }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

// Fills in log and id through the setup callback, which runs before awake; with a plain
// addComponent the first note would meet a null log. The component keeps a pointer to the caller's
// vector, not a copy.
Lifecycle* add(GameObject* o, std::vector<std::string>& log, std::string id) {
    return o->addComponentWith<Lifecycle>([&](Lifecycle& c) {
        c.log = &log;
        c.id = std::move(id);
    });
}
}  // namespace

class SceneTest : public EngineTest {
protected:
    std::vector<std::string> log;  // outlives the scene's objects, which note into it until teardown
};

TEST_F(SceneTest, LifecycleOrderActivationAndDeferredDestruction) {
    GameObject* a = scene().createObject("a");
    GameObject* hidden = scene().createObject("hidden");
    hidden->setActive(false);
    add(a, log, "a");
    add(hidden, log, "h");
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable"})) << "an inactive object does not wake";
    log.clear();
    // start is held back until the first frame and is followed by update in that same frame.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update"}));
    log.clear();
    hidden->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"h.awake", "h.enable"}));
    log.clear();
    scene().destroy(a);
    EXPECT_TRUE(a->destroyPending());
    // Taken after destroy() but before the frame ends, while the object still exists, so the later
    // false result shows that the reference noticed the death.
    Ref<GameObject> ref(a);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"h.start", "h.update", "a.disable", "a.destroy"}))
        << "a destroyed object gets no more updates and dies at the end of the frame";
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene().find("a"), nullptr);
}

TEST_F(SceneTest, DestroyingAParentTakesItsChildrenAndFindWorksByNameAndPath) {
    GameObject* root = scene().createObject("Canvas");
    GameObject* child = scene().createObject("Panel", &root->transform());
    GameObject* leaf = scene().createObject("Button", &child->transform());
    EXPECT_EQ(scene().find("Canvas/Panel/Button"), leaf);
    EXPECT_EQ(scene().find("Button"), leaf);
    // A transform's path starts below the transform itself, so "Canvas" is left out here, while
    // the scene's find takes the path from the root.
    EXPECT_EQ(root->transform().find("Panel/Button"), &leaf->transform());
    EXPECT_EQ(scene().find("Canvas/Nope"), nullptr);
    child->setActive(false);
    EXPECT_EQ(scene().find("Canvas/Panel/Button"), nullptr) << "find sees active objects only";
    EXPECT_EQ(root->transform().find("Panel/Button"), &leaf->transform()) << "transform find sees all";
    Ref<GameObject> leafRef(leaf);
    scene().destroy(root);
    frames(1);
    EXPECT_FALSE(leafRef);
    EXPECT_TRUE(scene().objects().empty());
}

TEST_F(SceneTest, SceneLoadKeepsObjectsMarkedToSurvive) {
    GameObject* keep = scene().createObject("keep");
    scene().createObject("child", &keep->transform());
    scene().createObject("gone");
    scene().dontDestroyOnLoad(keep);
    // The callback fills the new scene. The lookups below follow with no frame in between, so the
    // old objects must be gone when load() returns.
    scene().load([](Scene& s) { s.createObject("fresh"); });
    // The child was never marked itself; it survives because its parent was.
    EXPECT_NE(scene().find("keep/child"), nullptr);
    EXPECT_EQ(scene().find("gone"), nullptr);
    EXPECT_NE(scene().find("fresh"), nullptr);
}

TEST_F(SceneTest, RoutinesResumeInTheFirstFrameTheirTimeHasComeAndDieWithTheirHost) {
    struct Host : Component {};
    GameObject* obj = scene().createObject("host");
    Host* h = obj->addComponent<Host>();
    std::vector<std::string> ran;
    bool flag = false;
    // A frame lasts 1/60 s, so 0.1 s is reached after 6 frames (6/60). The frame number in the
    // text shows the exact frame in which the callback ran.
    h->waitSeconds(0.1, [&] { ran.push_back("timed@" + std::to_string(Time::frameCount())); });
    h->waitNextFrame([&] { ran.push_back("next@" + std::to_string(Time::frameCount())); });
    h->waitUntil([&] { return flag; }, [&] { ran.push_back("cond"); });
    frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"next@1"});
    frames(6);  // 7 frames at 1/60 s = 0.1167 s
    EXPECT_EQ(ran.back(), "timed@6") << "0.1 s has passed at frame 6 (0.1 s)";
    flag = true;
    frames(1);
    EXPECT_EQ(ran.back(), "cond");
    // A wait of zero seconds would be due in the next frame, but the host is marked for
    // destruction first, so the callback must not run.
    h->waitSeconds(0.0, [&] { ran.push_back("never"); });
    scene().destroy(obj);
    frames(3);
    EXPECT_NE(ran.back(), "never");
    // Ending the host must also remove its waiting routine, not just keep it from running.
    EXPECT_EQ(Engine::instance().routines().pending(), 0u);
}

TEST_F(SceneTest, FixedStepsFollowGameTime) {
    struct Fixed : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    auto* f = scene().createObject("f")->addComponent<Fixed>();
    seconds(1.0);
    // 50 steps in one second of game time means a fixed step of 0.02 s, whatever the frame rate.
    EXPECT_EQ(f->steps, 50);
}

TEST_F(SceneTest, PauseFocusAndQuitReachComponentsAndRealTimeSkipsWhileInBackground) {
    struct Signals : Component {
        std::vector<std::string> got;
        void onApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void onApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
        void onApplicationQuit() override { got.push_back("quit"); }
    };
    auto* s = scene().createObject("s")->addComponent<Signals>();
    frames(1);
    double unixBefore = Time::unixTime();
    backend().background(300);
    frames(2);
    // Coming back mirrors going away: focus is lost first and regained last.
    EXPECT_EQ(s->got, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_GE(Time::unixTime() - unixBefore, 300.0);
    EXPECT_LT(Time::time(), 1.0) << "game time does not jump";
    // The list lives inside the Signals component, which is gone once the engine has quit. Watch
    // therefore copies it out in its own onDestroy, while the list can still be read.
    std::vector<std::string>* got = &s->got;
    std::vector<std::string> copy;
    struct Watch : Component {
        std::vector<std::string>* seen;
        std::vector<std::string>* into;
        void onDestroy() override { *into = *seen; }
    };
    scene().createObject("w")->addComponentWith<Watch>([&](Watch& w) {
        w.seen = got;
        w.into = &copy;
    });
    backend().quit();
    // step() returns false once the engine has quit. The copy ending in "quit" shows that the
    // signal came before the objects were destroyed.
    EXPECT_FALSE(Engine::instance().step());
    EXPECT_EQ(copy.back(), "quit");
    EXPECT_TRUE(scene().objects().empty());
}
