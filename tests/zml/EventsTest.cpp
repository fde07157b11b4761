/*
 * Checks when an expression reports that its progress may have changed. activateEvents makes the
 * tokens listen to the rows or row sets they read; a write there raises onProgress on the token
 * and on the node that made it, until dispose. With a positive frequency a token reports at once
 * and then pauses, gathering later changes into one report. The tests write cells, advance time
 * with seconds() and count the reports.
 */
#include "ZmlFixture.h"

using namespace vantrel;
using namespace vantrel::test;

class EventsTest : public ZmlTest {
protected:
    // Counts the reports an expression raises and what it raised them with.
    struct Reports {
        // The listener keeps a pointer to this object and is never removed, so a Reports must stay
        // where it was built and outlive the last report.
        explicit Reports(ZorvaneML& ml) {
            ml.onProgress.add([this](ZorvaneML* from) {
                ++count;
                last = from;
            });
        }
        int count = 0;
        ZorvaneML* last = nullptr;
    };
    void addCoins(double amount) { setCell("currencies", 1, "amount", cell("currencies", 1, "amount") + amount); }
};

TEST_F(EventsTest, CellWritesReachTheNodeOnceUntilDisposed) {
    ZorvaneMLPtr ml = make(coins(">=", "100"));
    Reports node(*ml);
    Reports token(*ml->tokens()->front());
    addCoins(1);
    EXPECT_EQ(node.count, 0) << "nothing before activateEvents";
    ml->activateEvents(0);
    ml->activateEvents(5);  // a second call changes nothing, not even the frequency
    EXPECT_EQ(ml->eventFrequency(), 0.0f);
    addCoins(1);
    EXPECT_EQ(node.count, 1);
    EXPECT_EQ(node.last, ml.get());
    EXPECT_EQ(token.count, 1);
    EXPECT_EQ(token.last, ml->tokens()->front().get());
    setCell("currencies", 2, "amount", 7);  // another row of the same set
    EXPECT_EQ(node.count, 1);
    ml->dispose();
    addCoins(1);
    EXPECT_EQ(node.count, 1);
    EXPECT_TRUE(ml->disposed());
    // All three added coins count, including those written before activation and after disposal.
    EXPECT_DOUBLE_EQ(ml->progress(), 3) << "a disposed expression still evaluates";
}

TEST_F(EventsTest, PayThatWritesSeveralCellsReportsEachWrite) {
    ZorvaneMLPtr ml = make(R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","operator":"+","target":1},)"
                           R"({"type":"cell","rowSet":"currencies","rowKey":2,"column":"amount","operator":"+","target":1},)"
                           R"({"type":"row"}])");
    Reports node(*ml);
    ml->activateEvents(0);
    ml->pay();
    // The "row" token writes nothing, so three tokens give two reports.
    EXPECT_EQ(node.count, 2);
}

TEST_F(EventsTest, RowSetTokensFollowUpdatesAndDeletesOfTheWholeSet) {
    ZorvaneRowSet& loots = *(*who)["loots"];
    loots.get(1)->set("total", 1);
    ZorvaneMLPtr ml = make(R"([{"type":"rowSet","rowSet":"loots","test":"count","operator":">=","target":1,)"
                           R"("where":[{"column":"total","operator":">","value":0}]}])");
    Reports node(*ml);
    ml->activateEvents(0);
    ZorvaneRowPtr added = loots.get(2);
    EXPECT_EQ(node.count, 0) << "adding a row is not listened to";
    added->set("total", 0);
    EXPECT_EQ(node.count, 1) << "a write to any row, whatever the filter";
    // Deleting row 1 is reported too. It was the only row with a total above 0, so the count falls
    // to 0 and the expression is unmet.
    loots.deleteRow(*loots.get(1));
    EXPECT_EQ(node.count, 2);
    EXPECT_FALSE(ml->canAfford());
}

// The amount itself is never written; the baseline alone raises the report and moves the target to
// 5 + 10 = 15.
TEST_F(EventsTest, RelativeCellsAlsoFollowTheirBaseline) {
    ZorvaneMLPtr ml = make(R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","operator":">=","target":5,"relative":"q"}])");
    Reports node(*ml);
    ml->activateEvents(0);
    setCell("zorvane_ml_relative", "q", "value", 10);
    EXPECT_EQ(node.count, 1);
    EXPECT_EQ(ml->target(), 15);
}

// The frequency is the pause in seconds. The first write reports at 0 s; those at 0.5 s and 0.9 s
// wait, and share one report by 2.1 s. The next pause passes without a write, so by 4.2 s the
// token listens again.
TEST_F(EventsTest, ThrottlingReportsTheFirstChangeAtOnceThenOncePerPause) {
    ZorvaneMLPtr ml = make(coins(">=", "100"));
    Reports node(*ml);
    ml->activateEvents(2);
    ZorvaneML& token = *ml->tokens()->front();
    addCoins(1);
    EXPECT_EQ(node.count, 1);
    EXPECT_TRUE(token.eventsTemporarilyOff());
    seconds(0.5);
    addCoins(1);
    seconds(0.4);
    addCoins(1);
    EXPECT_EQ(node.count, 1) << "later writes wait for the pause to end";
    seconds(1.2);  // the 2-second pause ends: one report of what changed during it
    EXPECT_EQ(node.count, 2);
    EXPECT_TRUE(token.eventsTemporarilyOff()) << "a pause with changes is followed by another";
    seconds(2.1);  // a pause without change: listening again
    EXPECT_EQ(node.count, 2);
    EXPECT_FALSE(token.eventsTemporarilyOff());
    addCoins(1);
    EXPECT_EQ(node.count, 3);
}

TEST_F(EventsTest, PendingPausesOfDisposedOrReleasedExpressionsDoNothing) {
    ZorvaneMLPtr disposed = make(coins(">=", "100"));
    ZorvaneMLPtr released = make(coins(">=", "100"));
    Reports node(*disposed);
    disposed->activateEvents(1);
    released->activateEvents(1);
    addCoins(1);
    EXPECT_EQ(node.count, 1);
    // Stays valid after dispose, because the expression still owns its tokens.
    ZorvaneML& token = *disposed->tokens()->front();
    disposed->dispose();
    released.reset();
    addCoins(1);
    // Well past the 1-second pauses, so a timer left over from either expression would have fired
    // by now.
    seconds(3);
    addCoins(1);
    EXPECT_EQ(node.count, 1);
    EXPECT_TRUE(token.eventsTemporarilyOff()) << "the pause of a disposed token never ends";
    EXPECT_TRUE(row("currencies", 1).onUpdate.empty()) << "no listener left on the row";
}

TEST_F(EventsTest, MergedLeavesJoinReportingAndStillReportToTheirOwnNode) {
    ZorvaneMLPtr into = make(R"([{"type":"row"}])");
    ZorvaneMLPtr from = make(coins(">=", "5"));
    Reports intoReports(*into);
    Reports fromReports(*from);
    into->activateEvents(0);
    // The leaf is shared, not copied: the active node switches its events on although its own node
    // was never activated.
    into->merge(from);  // a cell into a node without that cell: appended
    ASSERT_EQ(into->tokens()->size(), 2u);
    EXPECT_TRUE(from->tokens()->front()->events());
    addCoins(1);
    EXPECT_EQ(fromReports.count, 1) << "the leaf reports to the node that made it";
    EXPECT_EQ(intoReports.count, 0);
    // Disposing the node that took the leaf in silences the leaf for its first node as well.
    into->dispose();
    addCoins(1);
    EXPECT_EQ(fromReports.count, 1);
}

// The expression has to stay alive until its own callback returns, even though the callback
// releases the last outside reference. The second write then finds no listener.
TEST_F(EventsTest, AListenerMayDropTheLastReferenceWhileBeingCalled) {
    ZorvaneMLPtr ml = make(coins(">=", "100"));
    ml->activateEvents(0);
    int calls = 0;
    ml->onProgress.add([&](ZorvaneML*) {
        ++calls;
        ml.reset();
    });
    addCoins(1);
    addCoins(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(row("currencies", 1).onUpdate.empty());
}
