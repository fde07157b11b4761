// A new player's first start: the guided tutorial played by mouse from the first purchase to
// "TutorialComplete", and never again once started.

#include <gtest/gtest.h>

#include "TutorialGame.h"
#include "gameplay/Loot.h"
#include "screens/notices/UIDiscovery.h"
#include "screens/notices/UIReminder.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/TutorialGhost.h"

using namespace vantrel;

namespace {

class FirstStart : public test::TutorialGame {
protected:
    void SetUp() override {
        TutorialGame::SetUp();
        skipTutorial = false;
    }
    std::string pointedAt() {
        GameObject* p = find("Pointer");
        auto* arrow = p ? p->getComponent<TutorialArrow>() : nullptr;
        return arrow ? arrow->targetName() : "";
    }
    // Steps frames until `done` holds, at most `limit` seconds of game time.
    bool within(double limit, const std::function<bool()>& done) {
        for (int i = 0; i < int(limit * 60) && !done(); ++i) frames(1);
        return done();
    }
    // Lets the discovery popup of a new level show its rewards, then closes it.
    void closeDiscovery() {
        ASSERT_TRUE(within(3, [] { return UIDiscovery::OpenCount() > 0; }));
        seconds(2.5);
        click("ButtonContinue");
        ASSERT_TRUE(within(3, [] { return UIDiscovery::OpenCount() == 0; }));
    }
    Platform* byId(int id) { return platforms().getById(id); }
    // Makes a loot of `level` by merging two of the level below on free platforms.
    void mergeUpTo(int level, Platform* onto) {
        for (Platform* p : platforms().platforms())
            if (p != onto && !p->loot()) {
                loot().createLoot(level - 1, p, true);
                loot().merge(*p->loot(), *onto->loot());
                seconds(0.6);
                return;
            }
        FAIL() << "no free platform";
    }
};

}  // namespace

TEST_F(FirstStart, TheTutorialGuidesANewPlayerToTheEnd) {
    boot();
    EXPECT_TRUE(me().get<bool>("tutorial")) << "marked before the first step";

    // 1-2: the hand on the buy button, two purchases.
    ASSERT_TRUE(within(2, [&] { return pointedAt() == "coinContainer"; }));
    EXPECT_TRUE(exists("TutorialBlocker"));
    click("coinContainer");
    click("coinContainer");
    ASSERT_TRUE(within(1, [&] { return !exists("TutorialBlocker"); }));
    seconds(1);  // the bought loot land
    ASSERT_TRUE(byId(1)->loot() && byId(2)->loot());

    // 3-4: the ghost shows platform 2 onto platform 1 until the player does it.
    ASSERT_TRUE(within(1, [&] { return exists("Ghost1"); }));
    auto* ghost = find("Ghost1")->getComponent<TutorialGhost>();
    EXPECT_EQ(ghost->from, "Platform 2");
    EXPECT_EQ(ghost->to, "Platform 1");
    drag(screenOf("Platform 2"), screenOf("Platform 1"));
    seconds(0.6);
    ASSERT_EQ(byId(1)->loot()->level(), 2);
    closeDiscovery();
    EXPECT_FALSE(exists("Ghost1"));

    // 5-6: a crate drops.
    ASSERT_TRUE(within(2, [&] {
        for (Loot* l : loot().lootList())
            if (l->inCrate()) return true;
        return false;
    }));

    // 7-9: a level 3 (and its popup closed).
    mergeUpTo(3, byId(1));
    closeDiscovery();

    // 10-12: the hand on platform 1 for ten taps.
    ASSERT_TRUE(within(3, [&] { return pointedAt() == "Platform 1"; }));
    EXPECT_FALSE(exists("TutorialBlocker"));
    ASSERT_TRUE(byId(1)->loot()) << "a loot to tap for coins";
    for (int i = 0; i < 9; ++i) click(screenOf("Platform 1"));
    EXPECT_TRUE(exists("Pointer"));
    click(screenOf("Platform 1"));
    ASSERT_TRUE(within(1, [&] { return !exists("Pointer"); }));

    // 13-17: a level 4, then the reminder and the analytics event.
    EXPECT_EQ(analyticsCount("TutorialComplete"), 0);
    mergeUpTo(4, byId(1));
    closeDiscovery();
    ASSERT_TRUE(within(2, [&] { return scene().findObjectOfType<UIReminder>() != nullptr; }));
    EXPECT_EQ(analyticsCount("TutorialComplete"), 1);
}

TEST_F(FirstStart, APlayerWhoQuitsHalfWayNeverSeesTheTutorialAgain) {
    boot();
    ASSERT_TRUE(within(2, [&] { return pointedAt() == "coinContainer"; }));
    quitAndReset();
    boot();
    EXPECT_TRUE(me().get<bool>("tutorial"));
    seconds(5);
    EXPECT_FALSE(exists("Pointer"));
    EXPECT_FALSE(exists("TutorialBlocker"));
    // A click on the buy button simply buys.
    click("coinContainer");
    seconds(1);
    EXPECT_EQ(loot().lootList().size(), 1u);
}
