// The screen-size event: raised once per change, in the frame that first sees it, before the
// frame's updates.

#include "engine/platform/Screen.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
// Notes the width as seen inside update(). Sharing one list with the size listener makes the order
// of event and update visible.
struct SizeWatcher : Component {
    std::vector<std::string>* log = nullptr;
    void update() override { log->push_back("update " + std::to_string(Screen::size().x)); }
};
}  // namespace

class ScreenSizeTest : public EngineTest {
protected:
    std::vector<std::string> log;
};

TEST_F(ScreenSizeTest, RaisedOncePerChangeBeforeTheFramesUpdates) {
    scene().createObject("w")->addComponentWith<SizeWatcher>([&](SizeWatcher& w) { w.log = &log; });
    // Writes to the same list as the watcher, so a late event would show up after its frame's
    // "update" entry.
    Screen::onSizeChanged().add([&](glm::ivec2 s) { log.push_back("size " + std::to_string(s.x) + "x" + std::to_string(s.y)); });
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update 540", "update 540"})) << "no event for the size at start";

    log.clear();
    // Three frames follow one change: a single "size" entry comes first, and the first update
    // already reads 1920.
    backend().setScreenSize({1920, 1080});
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"size 1920x1080", "update 1920", "update 1920", "update 1920"}));

    log.clear();
    // Setting an equal size is no change, so just the update is logged.
    backend().setScreenSize({1920, 1080});  // the same size again
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update 1920"}));
}
