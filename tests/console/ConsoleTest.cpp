// The debug console: its lines (order, kinds, bound, other threads), its place above
// everything, and the backquote key that shows and hides it.

#include <string>
#include <thread>

#include "app/MainScene.h"
#include "engine/paint/TextFont.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "screens/console/AdDebugger.h"
#include "screens/console/ConsoleLog.h"
#include "screens/console/ConsoleToggle.h"
#include "screens/console/UIConsole.h"
#include "support/TestSupport.h"
#include "ui/CanvasManager.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Splits at newlines and leaves the newlines out: "a\nb\n" gives "a" and "b", with `start` ending
// at 4, the size of the text. A tail without a newline is not returned and fails the check; empty
// text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    EXPECT_EQ(start, text.size()) << "every line ends with a newline";
    return out;
}

}  // namespace

class ConsoleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must come before the next line, which uses the "Canvas" object without a null check. The
        // CanvasManager added there provides the TopMost layer that onTopMost() compares against.
        buildMainScenePresentation(scene());
        scene().find("Canvas")->addComponent<CanvasManager>();
        UIConsole::Register();
    }
    // Looks only at the direct parent: an object at the root, or nested deeper inside the layer,
    // does not count.
    bool onTopMost(GameObject& g) {
        Transform* parent = g.transform().parent();
        return parent && parent->gameObject().getComponent<Canvas>() ==
                             CanvasManager::Layers(CanvasManager::Layer::TopMost);
    }
    // Returns a copy, so a test can keep it and compare it with the text after later frames.
    std::string shown(UIConsole& console) { return console._text->text; }
};

TEST_F(ConsoleTest, NewestFirstWithTheKindOfEachMessageAndNoStackTrace) {
    UIConsole* console = UIConsole::Make();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(onTopMost(console->gameObject()));
    Debug::logWarning("abc");
    Debug::logError("def");
    // Logging alone is not enough to read the result: the console brings its text up to date when
    // a frame runs.
    frames(1);
    std::vector<std::string> lines = linesOf(shown(*console));
    ASSERT_EQ(lines.size(), 2u) << shown(*console);
    EXPECT_EQ(lines[0], "[Error] def");
    EXPECT_EQ(lines[1], "[Warning] abc");

    Debug::log("plain");
    Debug::logAssertion("assert");
    Debug::logException(std::runtime_error("thrown"));
    Debug::log("<b>not markup</b>");
    frames(1);
    lines = linesOf(shown(*console));
    // The two earlier lines stay below the four new ones.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "[Log] <b>not markup</b>");
    EXPECT_EQ(lines[1], "[Exception] thrown");
    EXPECT_EQ(lines[2], "[Assert] assert");
    EXPECT_EQ(lines[3], "[Log] plain");
    EXPECT_FALSE(console->_text->supportRichText) << "a message shows as it was logged";
}

TEST_F(ConsoleTest, ItsTextIsSetInTheMonospacedFace) {
    UIConsole* console = UIConsole::Make();
    ASSERT_EQ(console->_text->fontStyle, FontStyle::Mono);
    TextFont* mono = TextFont::get(FontStyle::Mono);
    ASSERT_NE(mono, nullptr) << "the face ships with the build";
    // A narrow and a wide letter must advance equally here. The Normal face, where they differ,
    // shows that the comparison can tell the two kinds of face apart.
    EXPECT_FLOAT_EQ(mono->advance(U'i'), mono->advance(U'W')) << "columns line up";
    EXPECT_NE(TextFont::get(FontStyle::Normal)->advance(U'i'), TextFont::get(FontStyle::Normal)->advance(U'W'));
}

TEST_F(ConsoleTest, KeepsTheNewest200LinesAndCutsLongOnesOnACharacterBoundary) {
    UIConsole* console = UIConsole::Make();
    for (int i = 0; i < 250; ++i) Debug::log("line " + std::to_string(i));
    frames(1);
    std::vector<std::string> lines = linesOf(shown(*console));
    ASSERT_EQ(lines.size(), ConsoleLog::kMaxLines);
    EXPECT_EQ(lines.front(), "[Log] line 249");
    // Of messages 0 to 249 the newest 200 stay, so 50 is the oldest left and 0 to 49 are dropped.
    EXPECT_EQ(lines.back(), "[Log] line 50");

    // 499 ASCII bytes, then two-byte characters: the cut at 500 would split the first of them.
    std::string longMessage = std::string(499, 'x') + "ééé";
    Debug::log(longMessage);
    frames(1);
    const std::string& top = ConsoleLog::Lines().front();
    // The half-fitting character is dropped whole and an ellipsis marks the cut. The "[Log] "
    // prefix is not counted in the 500 bytes, or fewer than 499 x's would remain.
    EXPECT_EQ(top, "[Log] " + std::string(499, 'x') + "…");
}

TEST_F(ConsoleTest, MessagesFromOtherThreadsJoinOnTheMainThread) {
    UIConsole* console = UIConsole::Make();
    Debug::log("before");
    std::thread worker([] {
        for (int i = 0; i < 3; ++i) Debug::logWarning("from a worker " + std::to_string(i));
    });
    // After the join all three warnings have surely been logged, so the single line found next
    // proves that they are queued, not merely late.
    worker.join();
    EXPECT_EQ(ConsoleLog::Lines().size(), 1u) << "queued, not yet in the lines";
    frames(1);
    std::vector<std::string> lines = linesOf(shown(*console));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[Warning] from a worker 2");
    EXPECT_EQ(lines[2], "[Warning] from a worker 0");
    EXPECT_EQ(lines[3], "[Log] before");

    std::thread([] { Debug::logError("late worker"); }).join();
    // No frame runs here: logging on the main thread first takes in what other threads queued,
    // which keeps the worker's earlier message below this one.
    Debug::log("after");
    EXPECT_EQ(ConsoleLog::Lines()[0], "[Log] after");
    EXPECT_EQ(ConsoleLog::Lines()[1], "[Error] late worker") << "what came first stays below";
}

TEST_F(ConsoleTest, TheBackquoteKeyMakesHidesAndShowsTheConsole) {
    installDevConsole(scene());
    auto* toggle = scene().findObjectOfType<ConsoleToggle>();
    ASSERT_NE(toggle, nullptr);
    Debug::log("before the first press");
    frames(1);
    EXPECT_EQ(scene().findObjectOfType<UIConsole>(), nullptr) << "nothing before the key";

    backend().keyDown(KeyCode::Escape);
    frames(2);
    // The toggle has no console to return until the first backquote press makes one.
    EXPECT_EQ(toggle->console(), nullptr) << "other keys do nothing";

    backend().keyDown(KeyCode::BackQuote);
    frames(2);
    UIConsole* console = toggle->console();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->gameObject().activeInHierarchy());
    EXPECT_TRUE(onTopMost(console->gameObject()));
    EXPECT_NE(shown(*console).find("[Log] before the first press\n"), std::string::npos)
        << "a dev build collects lines from the start";

    backend().keyDown(KeyCode::BackQuote);
    frames(2);
    EXPECT_FALSE(console->gameObject().activeInHierarchy());
    // Kept to show that the text stays untouched while hidden, although the log goes on
    // collecting. The next press must then bring the missed error into the text.
    std::string whileHidden = shown(*console);
    Debug::logError("while hidden");
    frames(3);
    EXPECT_EQ(shown(*console), whileHidden) << "a hidden console does no work";

    backend().keyDown(KeyCode::BackQuote);
    frames(2);
    EXPECT_TRUE(console->gameObject().activeInHierarchy());
    EXPECT_EQ(linesOf(shown(*console)).front(), "[Error] while hidden") << "nothing missed while hidden";
    EXPECT_EQ(scene().findObjectsOfType<UIConsole>().size(), 1u) << "the same console again";
}

TEST_F(ConsoleTest, TheAdDebuggerPlacesItselfOnTheTopLayer) {
    GameObject* g = Resources::instantiate(AdDebugger::kTemplate);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->getComponent<AdDebugger>(), nullptr);
    // Checked straight after instantiation with no frame run, so the placement cannot wait for a
    // later update.
    EXPECT_TRUE(onTopMost(*g));
}
