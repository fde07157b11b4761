// The idle-play popups in the running game: away pay with and without the video, the asleep
// overlay, the discovery popup's rewards, and the no-space notice.

#include <gtest/gtest.h>

#include "ads/AdPlayer.h"

#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "ui/SceneHelpers.h"
#include "engine/ui/Text.h"
#include "gamedata/Settings.h"
#include "gameplay/ComboBuilder.h"
#include "IdleGame.h"
#include "screens/away/UIAsleep.h"
#include "screens/notices/UIDiscovery.h"
#include "screens/notices/UINoSpace.h"
#include "screens/notices/UIReminder.h"

using namespace vantrel;

namespace {

// Looks popups up by object name, the way the tests see them from outside: an absent object and a
// hidden one both count as not shown.
class Popups : public test::IdleGame {
protected:
    bool shown(const char* name) {
        GameObject* g = scene().find(name);
        return g && g->activeInHierarchy();
    }
    // Reads the button's own switch, so a parent that is inactive does not matter. A button
    // missing from the panel counts as hidden.
    bool buttonShown(UIAwayPay* p, const char* name) {
        Transform* t = p->transform().find(std::string("Panel/") + name);
        return t && t->gameObject().activeSelf();
    }
};

}  // namespace

TEST_F(Popups, AwayPayCreditsOnOpeningAndTheVideoDoublesIt) {
    boot();
    std::function<void(bool)> finish;
    UIAwayPay::sVideoAvailable = [] { return true; };
    // Keeps the callback instead of running it, so the test chooses when the video ends and with
    // which result.
    UIAwayPay::sPlayVideo = [&](std::function<void(bool)> done) { finish = std::move(done); };
    double before = coins();
    UIAwayPay* p = UIAwayPay::Make(1234);
    ASSERT_TRUE(p);
    // The pay is credited by Make itself, before any button is tapped: 1234 at once, and 1234 more
    // when the video reports success, which makes the 2468 below.
    EXPECT_DOUBLE_EQ(coins(), before + 1234);
    EXPECT_TRUE(buttonShown(p, "ButtonDouble"));
    EXPECT_FALSE(buttonShown(p, "ButtonCollect"));
    p->tapDouble();
    ASSERT_TRUE(finish);
    finish(true);
    frames(1);
    EXPECT_DOUBLE_EQ(coins(), before + 2468);
    EXPECT_FALSE(scene().find("UIAwayPay"));

    // Gone before the video ends (the player fell asleep): the second payment still comes.
    UIAwayPay* q = UIAwayPay::Make(100);
    // This tap replaces finish with the second popup's callback. It runs after that popup has
    // closed, so the payment must not depend on the popup still being there: 100 on opening and
    // 100 from the video give the 200.
    q->tapDouble();
    q->tapClose();
    frames(1);
    finish(true);
    EXPECT_DOUBLE_EQ(coins(), before + 2468 + 200);
}

TEST_F(Popups, AwayPayWithoutAVideoOffersCollectAndASkippedVideoPaysOnce) {
    boot();
    double before = coins();
    UIAwayPay* p = UIAwayPay::Make(500);
    EXPECT_FALSE(buttonShown(p, "ButtonDouble"));
    EXPECT_TRUE(buttonShown(p, "ButtonCollect"));
    p->tapClose();
    frames(1);
    EXPECT_FALSE(scene().find("UIAwayPay"));

    UIAwayPay::sVideoAvailable = [] { return true; };
    // Answers inside the tapDouble call, before it returns. A failed video adds nothing, so the
    // two popups of this test pay 500 each, 1000 in all, and the popup still closes.
    UIAwayPay::sPlayVideo = [](std::function<void(bool)> done) { done(false); };
    UIAwayPay::Make(500)->tapDouble();
    frames(1);
    EXPECT_DOUBLE_EQ(coins(), before + 1000);
    EXPECT_FALSE(scene().find("UIAwayPay"));
}

TEST_F(Popups, AwayPayWaitsForTheVideoToLoadButNotForEver) {
    boot();
    AdPlayer::OnPlacementLoaded().clear();  // this test alone says when the video loads
    // Stays false to the end of the test, so a popup can come only from the placement event or
    // from the wait running out, not from asking whether the video is loaded.
    bool loaded = false;
    UIAwayPay::sVideoLoaded = [&] { return loaded; };
    auto shower = UIAwayPay::AwayPayShower::Show(100);
    frames(2);
    EXPECT_FALSE(scene().find("UIAwayPay"));
    UIAwayPay::OnPlacementLoaded().raise(3);  // another placement
    EXPECT_FALSE(shower->shown());
    // The matching placement shows the popup within the raise call itself: no frame runs before
    // the check.
    UIAwayPay::OnPlacementLoaded().raise(1);
    EXPECT_TRUE(shower->shown());
    EXPECT_TRUE(scene().find("UIAwayPay"));

    // A video that never loads: the coins still come, after the wait.
    double before = coins();
    auto late = UIAwayPay::AwayPayShower::Show(70);
    // Half a second short of the wait, then half a second past it, so the limit is held from both
    // sides. The balance was read after the first popup's 100 had been paid, so only the 70
    // counts.
    seconds(UIAwayPay::kVideoWait - 0.5);
    EXPECT_FALSE(late->shown());
    seconds(1);
    EXPECT_TRUE(late->shown());
    EXPECT_DOUBLE_EQ(coins(), before + 70);
}

TEST_F(Popups, FallingAsleepClosesTheAwayPayAndWakingFadesTheOverlay) {
    boot();
    Settings::SleepTimeout = 20;  // read when it is needed: a short sleep for a quick test
    UIAwayPay::Make(10);
    seconds(21);
    EXPECT_FALSE(scene().find("UIAwayPay"));
    GameObject* overlay = scene().find("UIAsleep");
    ASSERT_TRUE(overlay);
    // Press and release fall on different frames, so the game sees each of them. After 0.5 s the
    // overlay is about half faded, and 1.2 s after the release it is gone.
    backend().mouseDown();
    frames(1);
    backend().mouseUp();
    seconds(0.5);
    auto* group = overlay->getComponent<CanvasGroup>();
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 0.7f);
    seconds(0.7);
    EXPECT_FALSE(scene().find("UIAsleep"));
}

TEST_F(Popups, DiscoveryRevealsEachRewardInTurnAndCallsBackAfterTheLast) {
    boot();
    int called = 0;
    UIDiscovery* d = UIDiscovery::Make(5, [&] { ++called; });  // 1 platform, 1 grass, the shop
    ASSERT_TRUE(d);
    seconds(0.6);
    ASSERT_TRUE(d->model());
    EXPECT_NEAR(d->model()->transform().localScale().x, UIDiscovery::kModelScale, 1.0f);
    // The second tap must change nothing: the rewards still run at their normal pace and the
    // callback still comes once.
    d->tapContinue();
    d->tapContinue();
    Transform* stage = d->_objectContainer->transform().find("BasicPlatform");
    ASSERT_TRUE(stage);
    // Each reward: 0.5 s in, 1 s shown, 0.5 s out, after 0.5 s of the model leaving.
    seconds(1.75);
    // 1.75 s after the tap is 0.5 s of leaving, 0.5 s of growing and 0.75 s into the full second
    // on show. The next two checks, at 3.75 s and 5.75 s, hit the same point of the second and
    // third rewards.
    EXPECT_GT(stage->localScale().x, 300.0f);
    EXPECT_EQ(d->_caption->text, "New platform!");
    seconds(2.0);
    EXPECT_EQ(d->_caption->text, "New paying grass!");
    seconds(2.0);
    EXPECT_EQ(d->_caption->text, "Shop unlocked!");
    // Three rewards end at 0.5 + 3 × 2 = 6.5 s. At 5.75 s the last is still up, and at 6.75 s the
    // callback has run.
    EXPECT_EQ(called, 0);
    seconds(1.0);
    EXPECT_EQ(called, 1);
    frames(1);
    EXPECT_FALSE(scene().find("UIDiscovery"));

    EXPECT_TRUE(UIDiscovery::RevealsShop(5));
    EXPECT_FALSE(UIDiscovery::RevealsShop(6));
    // An expression that is not JSON, or nests too deep, opens the shop at no level.
    const std::string kept = Settings::ShopButtonML;
    // The first text breaks off inside its object; the second is well formed but holds 5000 nested
    // arrays. Both name level 5, so a parser that kept the readable part could wrongly answer yes.
    for (std::string ml : {std::string(R"([{"type":"cell","rowKey":"5")"),
                           R"([{"type":"cell","rowKey":"5"}, )" + std::string(5000, '[') + std::string(5000, ']') + "]"}) {
        Settings::ShopButtonML = ml;
        EXPECT_FALSE(UIDiscovery::RevealsShop(5)) << ml.substr(0, 40);
    }
    Settings::ShopButtonML = kept;
}

TEST_F(Popups, TheShopButtonShowsOnlyAfterTheDiscoveryThatAnnouncesItHasClosed) {
    boot();
    // Marks levels 1 to 4 as already found, so the merge of two level 4 loots below makes the
    // first new level, 5.
    for (int l = 1; l <= 4; ++l) me().loot_stats().get(l)->set("total", 1);
    GameObject* shop = scene().find("shopButton");
    ASSERT_TRUE(shop);
    auto* group = shop->getComponent<CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    put(4, 0);
    put(4, 1);
    loot().merge(*platform(0)->loot(), *platform(1)->loot());
    seconds(1.0);
    UIDiscovery* d = scene().find("UIDiscovery") ? scene().find("UIDiscovery")->getComponent<UIDiscovery>() : nullptr;
    ASSERT_TRUE(d) << "level 5 opens its discovery";
    d->tapContinue();
    // Its rewards take their turns; the shop is announced last, and the button still waits.
    seconds(5.75);
    // 5.75 s is 0.5 + 2 × 2 + 1.25 s: the third reward is fully shown and the popup has not closed
    // yet.
    ASSERT_TRUE(scene().find("UIDiscovery"));
    EXPECT_EQ(d->_caption->text, "Shop unlocked!");
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    ASSERT_TRUE(frameUntil([&] { return !scene().find("UIDiscovery"); }));
    seconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
}

TEST_F(Popups, TheDiscoverysContinueTakesTheFirstPressWhileTheLootPopsIn) {
    boot();
    for (int shown : {1, 5, 20}) {  // right after opening, and while the loot still grows
        SCOPED_TRACE(shown);
        UIDiscovery* d = UIDiscovery::Make(2, [] {});
        ASSERT_TRUE(d);
        frames(shown);
        Transform* button = d->transform().find("ButtonContinue");
        ASSERT_TRUE(button);
        // Aims real mouse input at the place where the button is drawn at this moment, so the
        // press goes through hit testing, which tapContinue would skip.
        glm::vec2 at = RectLayout::worldToScreenPoint(CameraFinder::UI(), ScreenPosition::Create(&button->gameObject())->position());
        backend().mouseMove(at);
        frames(1);
        backend().mouseDown();
        frames(2);
        backend().mouseUp();
        frames(1);
        EXPECT_TRUE(d->tapped());
        seconds(3);
        EXPECT_FALSE(scene().find("UIDiscovery"));
    }
}

TEST_F(Popups, ADiscoveryOpenedDuringAComboStopsItsTimerUntilItCloses) {
    boot();
    for (int l = 1; l <= 12; ++l) me().loot_stats().get(l)->set("total", 1);
    auto* combo = Game::Get<ComboBuilder>();
    put(3, 1);
    put(3, 2);
    merge(2, 1);
    ASSERT_EQ(combo->combo(), 1);
    UIDiscovery* d = UIDiscovery::Make(2, [] {});
    // Longer than a running combo lasts without a merge: the next test sees one end within 3.6 s.
    // The count can survive this only if the timer stands still.
    seconds(5);
    EXPECT_EQ(combo->combo(), 1);  // still going
    d->tapContinue();
    seconds(3.0);                  // the popup closes after 0.5 + 2 s
    EXPECT_FALSE(scene().find("UIDiscovery"));
    seconds(3.5);
    EXPECT_EQ(combo->combo(), 0);
}

TEST_F(Popups, APopupOpenedBeforeTheComboDoesNotStopItWhenItCloses) {
    boot();
    for (int l = 1; l <= 12; ++l) me().loot_stats().get(l)->set("total", 1);
    auto* combo = Game::Get<ComboBuilder>();
    UIDiscovery* d = UIDiscovery::Make(2, [] {});  // opened while no combo runs
    put(3, 1);
    put(3, 2);
    merge(2, 1);
    ASSERT_EQ(combo->combo(), 1);
    d->tapContinue();
    seconds(2.6);
    EXPECT_FALSE(scene().find("UIDiscovery"));
    // The close found no pause of this combo to end: its gap ran all along.
    seconds(1.0);
    // 3.6 s have passed since the merge. Had the close restarted the gap, only about 1.1 s of it
    // would have run.
    EXPECT_EQ(combo->combo(), 0);
}

TEST_F(Popups, NoSpaceStaysHalfASecondAfterTheLastShow) {
    boot();
    UINoSpace* n = UINoSpace::Show();
    ASSERT_TRUE(n);
    seconds(0.3);
    EXPECT_EQ(UINoSpace::Show(), n);  // one notice, shown again
    // 0.7 s after the first show but 0.4 s after the second, so the half second counts from the
    // latest one. Another 0.3 s takes it past the end; the notice is then hidden and shrunk, not
    // destroyed, and n stays usable.
    seconds(0.4);
    EXPECT_TRUE(n->active());
    EXPECT_NEAR(n->transform().localScale().x, 1.0f, 1e-3);
    seconds(0.3);
    EXPECT_FALSE(n->active());
    EXPECT_NEAR(n->transform().localScale().x, 0.0f, 1e-3);
}

TEST_F(Popups, TheReminderClosesWithItsButton) {
    boot();
    UIReminder* r = UIReminder::Make();
    ASSERT_TRUE(r);
    EXPECT_TRUE(shown("UIReminder"));
    r->tapClose();
    frames(1);
    EXPECT_FALSE(scene().find("UIReminder"));
}
