// Idle play in the whole headless game: crates owed and dropped, the combo's hammer, the
// trash can, and the away pay at start and after sleep.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "gamedata/Settings.h"
#include "gameplay/ComboBuilder.h"
#include "gameplay/CrateManager.h"
#include "gameplay/Hammer.h"
#include "gameplay/PayoutManager.h"
#include "gameplay/TrashMan.h"
#include "IdleGame.h"
#include "ui/SceneHelpers.h"
#include "ui/TextTween.h"

using namespace vantrel;

namespace {

class IdlePlay : public test::IdleGame {
protected:
    // Marks levels as seen so that no discovery popup interrupts.
    void seenLevels(int upTo) {
        for (int l = 1; l <= upTo; ++l) me().loot_stats().get(l)->set("total", 1);
    }
    void setCell(const char* name, double v) { me().defaultRow()->set(name, v); }
    std::vector<Hammer*> hammers() { return scene().findObjectsOfType<Hammer>(); }
    // Five merges 0.5 s apart; the last leaves a level-11 loot on platform 1.
    Loot* fiveQuickMerges() {
        Loot* made = nullptr;
        for (int i = 0; i < 5; ++i) {
            if (Loot* old = platform(1)->loot()) loot().deleteLoot(*old);
            put(10, 1);
            put(10, 2);
            made = merge(2, 1);
        }
        return made;
    }
};

}  // namespace

TEST_F(IdlePlay, CratesOwedForTheTimeAwayFillTheFirstFreePlatformsOnly) {
    boot();
    put(1, 0);
    double now = Helpers::UnixSystemTime();
    setCell("crate_sync", now - 25 * 60);  // two crates and a half
    quitAndReset();
    boot();
    EXPECT_FALSE(platform(0)->lootRow()->get<bool>("in_crate"));
    EXPECT_TRUE(platform(1)->lootRow() && platform(1)->lootRow()->get<bool>("in_crate"));
    EXPECT_TRUE(platform(2)->lootRow() && platform(2)->lootRow()->get<bool>("in_crate"));
    EXPECT_FALSE(platform(3)->lootRow());
    EXPECT_NEAR(me().get<double>("crate_sync"), Helpers::UnixSystemTime(), 5);

    // Far more owed than there is room: the rest are lost, not kept for the next start.
    setCell("crate_sync", Helpers::UnixSystemTime() - 1e7);
    quitAndReset();
    boot();
    EXPECT_EQ(me().loots().count(), 4);
    quitAndReset();
    boot();
    EXPECT_EQ(me().loots().count(), 4);
}

TEST_F(IdlePlay, AClockSetBackOwesNoCratesAndRestartsTheCrateClock) {
    boot();
    setCell("crate_sync", Helpers::UnixSystemTime() + 86400);
    quitAndReset();
    boot();
    EXPECT_EQ(me().loots().count(), 0);
    EXPECT_NEAR(me().get<double>("crate_sync"), Helpers::UnixSystemTime(), 5);
}

TEST_F(IdlePlay, ActiveCratesDropEveryHalfMinuteAndOpenWithATapForNothing) {
    boot();
    seenLevels(1);
    backend().setFrameTime(0.1);
    auto active = std::dynamic_pointer_cast<CrateManager::StateActive>(Game::Get<CrateManager>()->state());
    ASSERT_TRUE(active);
    seconds(Settings::ActiveCrateRate - active->time() - 0.5);
    EXPECT_EQ(me().loots().count(), 0);
    seconds(1);
    ASSERT_EQ(me().loots().count(), 1);
    Loot* crate = loot().lootList().front();
    EXPECT_TRUE(crate->inCrate());
    EXPECT_EQ(crate->level(), 1);  // best_drop of level 1
    double before = coins();
    crate->openCrate();
    seconds(0.5);
    EXPECT_FALSE(crate->inCrate());
    EXPECT_FALSE(crate->_crate);
    EXPECT_EQ(coins(), before);

    // A full board: the attempt passes without a crate.
    for (int i = 0; i < 4; ++i)
        if (!platform(i)->loot()) put(1, i);
    seconds(31);
    EXPECT_EQ(me().loots().count(), 4);
}

TEST_F(IdlePlay, CratesHoldALevelUpToTheBestDropOfTheBestLevelSoFar) {
    boot();
    struct Case {
        int best;
        int bestDrop;  // "best_drop" of that level in the shipped game data
    };
    for (Case c : {Case{1, 1}, Case{5, 2}, Case{9, 3}}) {
        me().loot_stats().get(c.best)->set("total", 1);
        int highest = 0;
        for (int i = 0; i < 300; ++i) {
            int level = CrateManager::lootType();
            ASSERT_GE(level, 1);
            ASSERT_LE(level, c.bestDrop) << c.best;
            highest = std::max(highest, level);
        }
        EXPECT_EQ(highest, c.bestDrop) << c.best;
    }
}

TEST_F(IdlePlay, FiveQuickMergesShowTheComboAndSendAHammerThatPaysEachStrike) {
    boot();
    seenLevels(12);
    auto* combo = Game::Get<ComboBuilder>();
    Loot* last = fiveQuickMerges();
    ASSERT_TRUE(last);
    EXPECT_EQ(combo->combo(), 5);
    ASSERT_TRUE(combo->_comboText);
    EXPECT_EQ(combo->_comboText->text, "x5");

    seconds(3.1);  // the gap runs out: the show
    EXPECT_TRUE(combo->rewarding());
    EXPECT_EQ(combo->_comboText->text, "x5\nCOMBO!");
    EXPECT_TRUE(hammers().empty());
    seconds(1.2);
    ASSERT_EQ(hammers().size(), 1u);
    Hammer* h = hammers().front();
    EXPECT_EQ(h->loot(), last);
    EXPECT_EQ(combo->_comboText->text, "");

    double before = coins();
    seconds(5.5);
    EXPECT_TRUE(hammers().empty() || hammers().front()->cleaned());
    double strike = std::floor(last->cps() * 0.5);
    ASSERT_GT(strike, 0);
    // About eight strikes a second for five seconds.
    double paid = coins() - before;
    EXPECT_GE(paid, 38 * strike);
    EXPECT_LE(paid, 43 * strike);
    EXPECT_NEAR(std::fmod(paid, strike), 0.0, 1e-6);
}

TEST_F(IdlePlay, TheComboTextGoesBackToItsRestingPlaceAfterEachShow) {
    boot();
    seenLevels(12);
    auto* combo = Game::Get<ComboBuilder>();
    ASSERT_TRUE(combo->_comboText);
    RectTransform* rt = combo->_comboText->rectTransform();
    const glm::vec2 anchored = rt->anchoredPosition;
    const glm::vec3 local = rt->localPosition();
    for (int show = 0; show < 2; ++show) {
        fiveQuickMerges();
        seconds(3.1 + 1.2 + 0.1);  // the gap runs out, the show plays, the hammer goes
        EXPECT_EQ(combo->_comboText->text, "");
        EXPECT_EQ(rt->anchoredPosition, anchored) << "show " << show;
        EXPECT_NEAR(rt->localPosition().x, local.x, 1e-3) << "show " << show;
        EXPECT_NEAR(rt->localPosition().y, local.y, 1e-3) << "show " << show;
        seconds(6);  // the hammer's strikes end
    }
}

TEST_F(IdlePlay, AHammerPaysUntilTheMergeThatTakesItsLootCompletesThenLeavesAndPaysNoMore) {
    boot();
    seenLevels(12);
    Loot* last = fiveQuickMerges();
    seconds(4.3);
    ASSERT_EQ(hammers().size(), 1u);
    Hammer* h = hammers().front();
    put(11, 2);
    // A loot already in a merge gets no second hammer.
    Loot* partner = platform(2)->loot();
    loot().merge(*partner, *last);
    EXPECT_EQ(Hammer::HammerFor(last, 3), nullptr);
    // The merge runs 0.45 s: the loot stands until then and every strike still pays.
    int atDrop = h->strikes();
    double before = coins();
    seconds(0.4);
    EXPECT_FALSE(h->cleaned());
    EXPECT_GE(h->strikes(), atDrop + 3);
    EXPECT_GT(coins(), before);
    // The merge completes: the row is gone, and so is the hammer, at once.
    seconds(0.1);
    EXPECT_TRUE(h->cleaned());
    before = coins();
    seconds(1.0);
    EXPECT_TRUE(hammers().empty());
    EXPECT_EQ(coins(), before);
}

TEST_F(IdlePlay, ThreeQuickMergesEndSilently) {
    boot();
    seenLevels(12);
    auto* combo = Game::Get<ComboBuilder>();
    for (int i = 0; i < 3; ++i) {
        if (Loot* old = platform(1)->loot()) loot().deleteLoot(*old);
        put(3, 1);
        put(3, 2);
        merge(2, 1);
    }
    EXPECT_EQ(combo->combo(), 3);
    EXPECT_EQ(combo->_comboText->text, "");
    seconds(3.1);
    EXPECT_EQ(combo->combo(), 0);
    EXPECT_FALSE(combo->rewarding());
    seconds(2);
    EXPECT_TRUE(hammers().empty());
}

TEST_F(IdlePlay, ALootDraggedOntoTheCanIsGoneFromTheSave) {
    boot();
    seenLevels(3);
    put(3, 0);
    put(2, 1);
    seconds(1);  // the platforms and the camera settle
    auto* trash = Game::Get<TrashMan>();
    Camera* cam = CameraFinder::Main();
    ASSERT_TRUE(cam);
    glm::vec2 from(cam->worldToScreenPoint(platform(0)->loot()->transform().position()));
    backend().mouseMove(from);
    backend().mouseDown();
    frames(2);
    for (int i = 1; i <= 10; ++i) {
        backend().mouseMove(from + glm::vec2(0, 6.0f * i));
        frames(1);
    }
    ASSERT_TRUE(trash->visible());
    seconds(0.4);
    // Still sliding in after the short wait.
    EXPECT_GT(trash->can()->localPosition().y, 0.5f);
    seconds(0.5);
    EXPECT_NEAR(trash->can()->localPosition().y, 0.0f, 1e-3);
    glm::vec2 can(cam->worldToScreenPoint(trash->can()->position()));
    backend().mouseMove(can);
    seconds(0.4);
    EXPECT_TRUE(trash->over());
    EXPECT_NEAR(trash->can()->localScale().x, 1.1f, 1e-3);
    double before = coins();
    backend().mouseUp();
    frames(3);
    EXPECT_FALSE(trash->visible());
    EXPECT_FALSE(platform(0)->lootRow());
    EXPECT_EQ(me().loots().count(), 1);
    EXPECT_EQ(coins(), before);

    quitAndReset();
    boot();
    EXPECT_EQ(me().loots().count(), 1);
    EXPECT_EQ(loot().lootList().front()->level(), 2);
}

TEST_F(IdlePlay, ComingBackPaysTheCappedReducedIncomeThroughThePopup) {
    boot();
    seenLevels(5);
    put(5, 0);  // the grass platform pays
    frames(2);
    float cps = Game::Get<PayoutManager>()->cps();
    ASSERT_GT(cps, 0.0f);
    setCell("paid_until", Helpers::UnixSystemTime() - 10 * 3600);
    quitAndReset();
    boot();
    double before = coins();
    seconds(UIAwayPay::kVideoWait + 0.2);  // the popup waits for the video, but not for ever
    GameObject* popup = scene().find("UIAwayPay");
    ASSERT_TRUE(popup);
    double expected = std::floor(28800.0 * cps * 0.05);
    EXPECT_NEAR(popup->getComponent<UIAwayPay>()->paid(), expected, 1);
    seconds(1.3);
    // The amount has counted up to what was paid.
    Text* amount = popup->transform().find("Panel/Well/Earnings")->gameObject().getComponent<Text>();
    EXPECT_EQ(amount->text, formatNumber(expected, "N0"));
    EXPECT_GE(coins(), before);  // paid when the popup opened
    popup->getComponent<UIAwayPay>()->tapClose();
    frames(1);
    EXPECT_FALSE(scene().find("UIAwayPay"));
}

TEST_F(IdlePlay, MinimisingAgainAndAgainNeverPaysTheSameTimeTwice) {
    boot();
    seenLevels(5);
    put(5, 0);
    seconds(6);  // the first interval payout starts the away clock
    float cps = Game::Get<PayoutManager>()->cps();
    double paid = 0;
    AwaySettlement::sShowAwayPay = [&](double e) { paid += e; };
    double start = me().get<double>("paid_until");
    ASSERT_GT(start, 0);
    for (int i = 0; i < 12; ++i) {
        double stay = i % 3 == 0 ? 200.0 : 5.0;  // long stays sleep, short ones do not
        backend().background(stay);
        frames(3);
        backend().mouseDown();
        frames(1);
        backend().mouseUp();
        frames(1);
    }
    // The long stays wake the settlement; together they never pay more than the time that
    // passed since the last payout, and the short stays after the last sleep wait unpaid.
    double now = Helpers::UnixSystemTime();
    double rate = cps * 0.05;
    EXPECT_GE(paid, std::floor(4 * 200.0 * rate) - 4);
    EXPECT_LE(paid, (now - start) * rate);
    double until = me().get<double>("paid_until");
    EXPECT_LE(until, now);
    EXPECT_GE(until, now - 11);
}
