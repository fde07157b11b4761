// The shop: its cards (unlock, price, affordability), the free gift's rules, opening and
// closing, and scrolling to a card.

#include "AdScreensFixture.h"
#include "core/Helpers.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Canvas.h"
#include "screens/shop/MonoTray.h"
#include "screens/shop/ShopButtonDrawer.h"
#include "screens/shop/UIShop.h"
#include "screens/shop/UIShopChicklet.h"

using namespace vantrel;
using namespace vantrel::test;

// The shop is built by the first open() and kept, so a later open() reactivates the same object
// with the same cards. Ad videos stay pending until a test answers them, which lets a test look at
// the state while one is still playing.
class ShopTest : public AdScreensTest {
protected:
    void SetUp() override {
        AdScreensTest::SetUp();
        // Gives every opening an interstitial to play; open() finishes it so that it does not stay
        // in the way.
        ads->setReady("video", true);
        UIShop::Register();
        UIShop::sRatingPrompt = [this] { ++ratingAsks; };
        loadBoard();
    }
    UIShop* open() {
        if (!shop) shop = UIShop::Make();
        else shop->gameObject().setActive(true);
        // The frames come before the queue is looked at, so a video requested during opening is
        // already waiting. Once the loop below has emptied it, waiting() counts only the videos a
        // test starts itself.
        frames(2);
        // The interstitial of the opening, watched.
        while (ads->waiting()) ads->answer(AdShowResult::Finished);
        return shop;
    }
    std::vector<UIShopChicklet*> cards() {
        std::vector<UIShopChicklet*> out;
        // Children without a card component are skipped. The cards keep the tray's order, so index
        // 0 is level 1 and index 1 is level 2.
        for (Transform* c : shop->_tray->transform().children())
            if (auto* card = c->gameObject().getComponent<UIShopChicklet>()) out.push_back(card);
        return out;
    }
    // False as well when the whole shop is closed, because the parents' state counts too.
    bool giftShown() { return shop->_freebieArea->activeInHierarchy(); }
    // The level of the gift on offer, or 0 once the offer has been used.
    int offered() { return me->defaultRow()->get<int32_t>("freebie_type"); }
    int interstitials() { return static_cast<int>(std::count(ads->shown.begin(), ads->shown.end(), "video")); }

    UIShop* shop = nullptr;
    int ratingAsks = 0;
};

// The random source is replaced by one that returns the lowest, then the highest value of the
// range it is given. For best 9 that is 9 - 5 = 4 and 9 - 2 = 7; for best 2 it would be -3 and 0,
// and both are raised to 1.
TEST(ShopGift, DrawnTwoToFiveLevelsBelowTheBestNeverBelowOne) {
    struct Case {
        int best, low, high;
    };
    for (Case c : {Case{9, 4, 7}, Case{12, 7, 10}, Case{2, 1, 1}, Case{1, 1, 1}, Case{0, 1, 1}}) {
        TypeTable::SetRandomRange([](int lo, int) { return lo; });
        EXPECT_EQ(UIShop::DrawFreebie(c.best), c.low) << "best " << c.best;
        TypeTable::SetRandomRange([](int, int hiExclusive) { return hiExclusive - 1; });
        EXPECT_EQ(UIShop::DrawFreebie(c.best), c.high) << "best " << c.best;
    }
    // The hook is static and would otherwise stay in place for the tests that follow.
    TypeTable::SetRandomRange(nullptr);
}

TEST_F(ShopTest, CardsUnlockWhileOpenAndBuyOnlyWhenAffordable) {
    // One coin short of the first card's price of 100.
    setCoins(99);
    open();
    auto c = cards();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_FALSE(c[0]->locked()) << "unlocked_by 0";
    EXPECT_TRUE(c[1]->locked());
    EXPECT_FALSE(c[1]->_buyButton->gameObject().activeInHierarchy()) << "no buy button while locked";
    EXPECT_EQ(c[1]->model()->getComponent<Image>()->color, Colors::black) << "a dark silhouette";

    CanvasGroup* group = c[0]->_buyGroup.get();
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->interactable);
    EXPECT_FLOAT_EQ(group->alpha, 0.7f);
    // No frame runs between the coins changing and the checks, so the card has to react to the
    // change itself and not to a later update.
    setCoins(100);
    EXPECT_TRUE(group->interactable) << "pressable as soon as the coins cover the price";
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(c[0]->_price->text, "100");

    // The 100 coins pay exactly the price of 100 and leave nothing towards the next one, 150.
    c[0]->tapBuy();
    EXPECT_EQ(lootCount(1), 1);
    EXPECT_EQ(c[0]->_price->text, "150");
    EXPECT_FALSE(group->interactable) << "the coins are spent";

    // Owning level 1 unlocks level 2's card in the open shop.
    frames(1);
    EXPECT_FALSE(c[1]->locked());
    EXPECT_TRUE(c[1]->_buyButton->gameObject().activeInHierarchy());
    EXPECT_EQ(c[1]->model()->getComponent<Image>()->color, Colors::white);
    // One purchase opens one further card: level 2 unlocks, level 3 still waits for level 2.
    EXPECT_TRUE(c[2]->locked());
}

TEST_F(ShopTest, AWatchedGiftLandsOnAFreePlatformOnceAndTheOfferRests) {
    // Records level 1 as owned but puts no piece on the board, so lootCount(1) starts at 0. With
    // best level 1 the draw can only give 1.
    own(1);
    open();
    EXPECT_TRUE(giftShown());
    EXPECT_EQ(offered(), 1);
    EXPECT_EQ(interstitials(), 1) << "placement 2 plays on opening";

    shop->tapFreebie();
    shop->tapFreebie();  // a double tap
    // The second tap comes while the first video is still pending and must not queue another.
    EXPECT_EQ(ads->waiting(), 1u);
    ads->answer(AdShowResult::Finished);
    EXPECT_EQ(lootCount(1), 1) << "one gift per video";
    EXPECT_EQ(offered(), 0);
    // The expiry is an absolute time in seconds; half a second of slack covers the time spent
    // between setting and reading it.
    EXPECT_NEAR(me->get<double>("freebie_expire") - Helpers::UnixSystemTime(), Settings::FreebieCooldown, 0.5);
    EXPECT_FALSE(shop->gameObject().activeSelf()) << "the shop closes after the gift";
    EXPECT_EQ(ratingAsks, 1);

    open();
    EXPECT_FALSE(giftShown()) << "resting until the cool-down is over";
    EXPECT_EQ(interstitials(), 2);
    shop->tapClose();
    seconds(Settings::FreebieCooldown + 1);
    open();
    EXPECT_TRUE(giftShown()) << "a new gift at a later opening";
    EXPECT_EQ(offered(), 1);
}

TEST_F(ShopTest, ASkippedGiftPaysNothingButUsesTheOffer) {
    own(1);
    open();
    shop->tapFreebie();
    // A skip clears the offer just as a finished video does; only the piece is withheld.
    ads->answer(AdShowResult::Skipped);
    EXPECT_EQ(lootCount(1), 0);
    EXPECT_EQ(offered(), 0);
}

TEST_F(ShopTest, AFullBoardShowsNoSpaceAndKeepsTheOffer) {
    own(1);
    while (platforms->nextEmtyPlatofmr()) ASSERT_TRUE(loot->createLoot(1, nullptr, true));
    // Counted after the filling, since the pieces that fill the board are level 1 too.
    int before = lootCount(1);
    int noSpace = 0;
    loot->onNoSpace.add([&] { ++noSpace; });
    open();
    // Read between the opening and the tap, so the later comparison judges the tap alone.
    double expire = me->get<double>("freebie_expire");
    shop->tapFreebie();
    EXPECT_EQ(noSpace, 1);
    EXPECT_EQ(ads->waiting(), 0u) << "no video";
    EXPECT_EQ(offered(), 1);
    EXPECT_DOUBLE_EQ(me->get<double>("freebie_expire"), expire);
    EXPECT_EQ(lootCount(1), before);
}

TEST_F(ShopTest, NoGiftWithoutAVideoUntilItComesAndFallingAsleepCloses) {
    ads->setReady("rewardedVideo", false);
    AdPlayer::Singleton().driver(AdType::Rewarded)->play({});  // the driver learns there is none
    own(3);
    open();
    EXPECT_FALSE(giftShown());
    int offer = offered();
    shop->tapFreebie();
    EXPECT_EQ(offered(), offer) << "no video, no spent offer";
    ads->setReady("rewardedVideo", true, true);
    // The offer was already drawn while its area was hidden; the open shop only needs a moment to
    // notice the video.
    seconds(0.6);
    EXPECT_TRUE(giftShown()) << "the offer shows once its video is there";
    sleep->onFellAsleep.raise();
    EXPECT_FALSE(shop->gameObject().activeSelf());
    EXPECT_EQ(ratingAsks, 1);
}

TEST_F(ShopTest, ScrollingToACardInTheMiddleCentresIt) {
    // Must come before open(), which builds the cards from this table. With 30 cards, number 15
    // has enough neighbours on both sides to reach the middle.
    addTable("loots", lootTable(30));
    open();
    auto c = cards();
    ASSERT_EQ(c.size(), 30u);
    bool done = false;
    shop->_tray->scrollToChicklet(15, MonoTray::PlacementType::Center, [&] { done = true; });
    seconds(1.5);
    EXPECT_TRUE(done);
    auto* view = shop->_tray->gameObject().getComponentInParent<ScrollRect>();
    glm::vec2 p = view->normalizedPosition();
    EXPECT_GE(p.y, 0.0f);
    EXPECT_LE(p.y, 1.0f);
    glm::vec3 card[4], frame[4];
    RectLayout::worldCorners(*c[15]->gameObject().rectTransform(), card);
    RectLayout::worldCorners(*view->gameObject().rectTransform(), frame);
    // Corners 0 and 1 are the lower and upper end of one side, so their mean is the vertical
    // middle. The tolerance is a quarter of the view's height: 200 for a view 800 high.
    float cardMid = (card[0].y + card[1].y) * 0.5f, viewMid = (frame[0].y + frame[1].y) * 0.5f;
    EXPECT_NEAR(cardMid, viewMid, (frame[1].y - frame[0].y) * 0.25f) << "near the middle of the view";
    EXPECT_FALSE(c[15]->gameObject().getComponent<MonoTray::ScrollToChicklet>()) << "the scroller leaves";
}

TEST_F(ShopTest, TheShopButtonAppearsWhenLevelFiveIsFirstOwned) {
    GameObject* button = scene().createUIObject("shopButton", &CanvasManager::Layers(CanvasManager::Layer::UI)->transform());
    auto* drawer = button->addComponent<ShopButtonDrawer>();
    // The test adds no group itself; the drawer brings one when it has to hide the button.
    auto* group = button->getComponent<CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_TRUE(drawer->waiting());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    own(4);
    frames(2);
    EXPECT_TRUE(drawer->waiting());
    own(5);
    frames(3);  // no discovery popup is open: shown in the next frames
    EXPECT_FALSE(drawer->waiting());
    EXPECT_TRUE(group->interactable);
    seconds(ShopButtonDrawer::kFadeIn + 0.1);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    // Already earned: shown at once.
    GameObject* again = scene().createUIObject("shopButton2", &CanvasManager::Layers(CanvasManager::Layer::UI)->transform());
    EXPECT_FALSE(again->addComponent<ShopButtonDrawer>()->waiting());
    // No group was added because there was nothing to hide, so its absence means the button is
    // plainly visible.
    EXPECT_FALSE(again->getComponent<CanvasGroup>());
}
