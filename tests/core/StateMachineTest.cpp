/*
 * Checks the order of exit(), enter() and change events on the component machine and on the plain
 * one, above all when enter() changes state again. The states of Panel and Plain append to gCalls
 * as they are entered and left, and listeners record the events beside it. Further tests cover the
 * objects shown for a state, per-frame calls, destruction, and callbacks that outlive their state.
 */
#include "core/MonoStateMachine.h"
#include "core/StateMachine.h"
#include "CoreFixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Shared by both machines and by all tests in the process, so SetUp() has to empty it.
std::vector<std::string> gCalls;

// A component machine whose state A moves straight on to B from its enter().
class Panel : public MonoStateMachine {
public:
    struct StateOld : MonoState<Panel> {
        void exit() override {
            gCalls.push_back("old.exit");
            MonoState::exit();
        }
    };
    struct StateB : MonoState<Panel> {
        void enter() override {
            MonoState::enter();
            gCalls.push_back("B.enter");
        }
        void exit() override {
            gCalls.push_back("B.exit");
            MonoState::exit();
        }
        void onFrame() override { ++frames; }
        int frames = 0;
    };
    struct StateA : MonoState<Panel> {
        void enter() override {
            MonoState::enter();
            gCalls.push_back("A.enter");
            // The whole inner change, A's own exit() included, runs before this call returns, so A
            // is no longer the current state afterwards.
            if (m->moveOn) toState<StateB>();
        }
        void exit() override {
            gCalls.push_back("A.exit");
            MonoState::exit();
        }
    };
    // Records nothing and has no state object in these tests, which makes it a neutral target to
    // leave other states for.
    struct StateC : MonoState<Panel> {};
    bool moveOn = true;
};

// The first change has no old state, so a null pointer is a normal input here.
std::string name(MonoStateMachine::MonoStateBase* s) {
    if (!s) return "none";
    if (dynamic_cast<Panel::StateOld*>(s)) return "old";
    if (dynamic_cast<Panel::StateA*>(s)) return "A";
    if (dynamic_cast<Panel::StateB*>(s)) return "B";
    if (dynamic_cast<Panel::StateC*>(s)) return "C";
    return "?";
}

// The same shape on the plain machine.
class Plain : public StateMachine {
public:
    struct Old : State<Plain> {
        void exit() override {
            gCalls.push_back("old.exit");
            State::exit();
        }
    };
    struct B : State<Plain> {
        void enter() override {
            State::enter();
            gCalls.push_back("B.enter");
        }
    };
    struct A : State<Plain> {
        void enter() override {
            State::enter();
            gCalls.push_back("A.enter");
            toState<B>();
        }
        void exit() override {
            gCalls.push_back("A.exit");
            State::exit();
        }
    };
};

}  // namespace

class StateMachineTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        gCalls.clear();
    }
    Panel* makePanel(std::vector<std::string> stateObjects = {}) {
        GameObject* obj = scene().createObject("Panel", scene().createObject("Screen")->transform().parent());
        std::vector<GameObject*> children;
        for (auto& n : stateObjects) children.push_back(scene().createObject(n, &obj->transform()));
        // The list is filled in the setup callback, so the machine finds it complete when it first
        // looks at its state objects and hides them.
        return obj->addComponentWith<Panel>([&](Panel& p) {
            for (auto* c : children) p._stateObjects.emplace_back(c);
        });
    }
};

TEST_F(StateMachineTest, ReentrantChangeRunsInnerChangeInsideEnterAndBothEventsNameTheFinalState) {
    Panel* p = makePanel();
    p->moveOn = false;
    std::vector<std::string> events;
    p->toState<Panel::StateOld>();
    // Added after the change to StateOld, so that only the events of the nested change are
    // recorded.
    p->onStateChanged.add([&](auto* n, auto* o) { events.push_back(name(n) + "<-" + name(o)); });
    p->moveOn = true;
    auto result = p->toState<Panel::StateA>();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"old.exit", "A.enter", "A.exit", "B.enter"}));
    // The inner change finishes first and reports B<-A. The outer one reports afterwards with its
    // own old state but with the state that is current by then, hence B<-old.
    EXPECT_EQ(events, (std::vector<std::string>{"B<-A", "B<-old"}));
    EXPECT_EQ(result, nullptr) << "the final state is not an A";
    EXPECT_EQ(name(p->state().get()), "B");
    EXPECT_NE(p->toState<Panel::StateC>(), nullptr);
}

TEST_F(StateMachineTest, PlainMachineHasTheSameOrderAndFirstChangeHasNoOldState) {
    Plain m;
    std::vector<std::pair<void*, void*>> events;
    m.onStateChanged.add([&](auto* n, auto* o) { events.emplace_back(n, o); });
    auto old = m.toState<Plain::Old>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, nullptr);
    // On this machine the call returns the A it created although B has already replaced it; the
    // component machine returns null in the same case.
    auto a = m.toState<Plain::A>();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"old.exit", "A.enter", "A.exit", "B.enter"}));
    ASSERT_EQ(events.size(), 3u);
    // Plain addresses are enough for comparing, because old and a keep their states alive and no
    // address can be used again.
    void* final = m.state().get();
    EXPECT_EQ(events[1].first, final);
    EXPECT_EQ(events[1].second, a.get());
    EXPECT_EQ(events[2].first, final);
    EXPECT_EQ(events[2].second, old.get());
    EXPECT_TRUE(old->exited());
    EXPECT_TRUE(a->exited());
    m.dispose();
    EXPECT_EQ(m.state(), nullptr);
    EXPECT_EQ(events.size(), 3u) << "dispose raises no event";
}

TEST_F(StateMachineTest, ChangeToTheSameClassReplacesTheStateObject) {
    Panel* p = makePanel();
    auto first = p->toState<Panel::StateB>();
    auto second = p->toState<Panel::StateB>();
    // Holding first keeps its memory in use, so differing pointers really mean two objects.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->exited());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"B.enter", "B.exit", "B.enter"}));
}

TEST_F(StateMachineTest, StateObjectsFollowTheStateAndAnUnknownStateHidesAll) {
    // The objects are matched to states by name, so these have to equal the class names.
    Panel* p = makePanel({"StateA", "StateB"});
    GameObject* a = p->_stateObjects[0].get();
    GameObject* b = p->_stateObjects[1].get();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    p->moveOn = false;
    p->toState<Panel::StateA>();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(p->shownStateObject(), a);
    p->toState<Panel::StateC>();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // The last object shown is still remembered although it is now hidden.
    EXPECT_EQ(p->shownStateObject(), a);
}

TEST_F(StateMachineTest, MissingStateObjectIsReportedAndSkipped) {
    LogCapture log;
    GameObject* screen = scene().createObject("Screen");
    GameObject* obj = scene().createObject("Panel", &screen->transform());
    // The null entry is noticed while the component is being added; the message is built from the
    // names of the parent and the object.
    obj->addComponentWith<Panel>([](Panel& p) { p._stateObjects.emplace_back(nullptr); });
    EXPECT_EQ(log.count("Screen.Panel HAS A MISSING STATE!", LogType::Error), 1);
}

TEST_F(StateMachineTest, FramesReachTheCurrentStateAndDestructionExitsOnceWithoutAnEvent) {
    Panel* p = makePanel();
    auto b = p->toState<Panel::StateB>();
    frames(3);
    EXPECT_EQ(b->frames, 3);
    int events = 0;
    p->onStateChanged.add([&](auto*, auto*) { ++events; });
    // Drops the earlier B.enter, so that only what destruction causes is left to compare.
    gCalls.clear();
    scene().destroy(&p->gameObject());
    frames(1);
    EXPECT_EQ(gCalls, std::vector<std::string>{"B.exit"});
    EXPECT_EQ(events, 0);
    // The test still owns the state, so it outlives its machine and must report null, not a
    // dangling pointer.
    EXPECT_EQ(b->machine<Panel>(), nullptr);
}

TEST_F(StateMachineTest, CallbackOfALeftStateSeesExited) {
    Game* hub = makeHub();
    Panel* p = makePanel();
    auto b = p->toState<Panel::StateB>();
    bool sawExited = false, guardedRan = false;
    // The captured copy keeps the state alive until the callback has asked it.
    hub->DelayedCallback([s = b, &sawExited] { sawExited = s->exited(); }, 0.5f);
    // guarded() wraps the action so that it does nothing once the state has been left.
    hub->DelayedCallback(b->guarded([&] { guardedRan = true; }), 0.5f);
    b.reset();  // the machine is the only owner now, and drops the state on the next change
    p->toState<Panel::StateC>();
    seconds(0.6);
    EXPECT_TRUE(sawExited);
    EXPECT_FALSE(guardedRan);
}
