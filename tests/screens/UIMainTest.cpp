/*
 * Runs the main screen on the test engine over a player record owned by the fixture, and checks
 * what the screen shows and how it reacts. Most tests write coins or loot counts into the record,
 * let frames pass and read the screen's texts, buttons and positions back. Input goes either
 * through click(), which turns a drawn rectangle into mouse events, or straight to the screen's
 * tap methods. The record has to be in place before the screen is made and has to outlive it,
 * because the screen listens to the record's rows.
 */
#include <gtest/gtest.h>

#include "app/MainScene.h"
#include "app/SceneDump.h"
#include "art/Art.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundPlayer.h"
#include "core/Game.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "flow/GameWiring.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeSelect.h"
#include "gameplay/BuyButtonMachine.h"
#include "screens/main/UIMain.h"
#include "store/Schema.h"
#include "store/User.h"
#include "support/RecordingHaptics.h"
#include "support/TestSupport.h"
#include "ui/CanvasManager.h"
#include "ui/Haptics.h"
#include "ui/SceneHelpers.h"
#include "ui/TextTween.h"
#include "ui/UIManager.h"

using namespace vantrel;

namespace {

// A part of the screen by name, shown or hidden.
Transform* findDeep(Transform& t, const std::string& name) {
    // The object itself is tested before its children, depth first, and the first match wins.
    // Walking the transforms also reaches switched-off parts, which scene().find() does not
    // return.
    if (t.gameObject().name() == name) return &t;
    for (Transform* c : t.children())
        if (Transform* found = findDeep(*c, name)) return found;
    return nullptr;
}

class UIMainTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A missing data file becomes an empty document, so loading still gets something to parse.
        TypeDataLoader::LoadDocument(Resources::loadText("typeData").value_or("{}"));
        registerArt();
        buildMainScenePresentation(scene());
        // The canvas exists only once the presentation above has been built.
        scene().find("Canvas")->addComponent<CanvasManager>();
        Config::ZorvaneSchema()[User::ClassName]["default"] = {};
        me = std::make_unique<User>("player-1");
        Game::SetMe(me.get());
        auto haptics = std::make_unique<RecordingHaptics>();
        // Ownership moves to Haptics on the next line; this plain pointer only reads the recorded
        // calls and is dead once TearDown installs null.
        this->haptics = haptics.get();
        Haptics::install(std::move(haptics));
        UIMain::Register();
    }
    void TearDown() override {
        // The engine goes first because destroying the screen removes its listeners from the
        // record. With the record freed earlier, that removal would touch dead memory. The global
        // pointer is cleared before the record is freed for the same reason.
        Engine::reset();
        Game::SetMe(nullptr);
        me.reset();
        Haptics::install(nullptr);
        EngineTest::TearDown();
    }
    UIMain* make() {
        UIMain* ui = UIMain::Make();
        frames(2);
        return ui;
    }
    GameObject* part(const std::string& name) { return scene().find(name); }
    std::string shown(const std::string& name) {
        GameObject* g = part(name);
        auto* t = g ? g->getComponent<TextTween>() : nullptr;
        return t ? t->shownText() : "<none>";
    }
    // Clicks a part where it is drawn, through the real pointer path.
    void click(const std::string& name) {
        // Dumped anew for every click, since the settings card and the gear move between clicks.
        Value dump = dumpScene(scene());
        for (const Value& e : dump)
            if (e["name"] == name && e["rect"].is_array()) {
                // The rectangle is x, y, width, height measured from the top, while the mouse
                // counts y from the bottom. A rectangle of 100, 200, 80, 40 has its centre at 140,
                // 220; on a screen 960 high the mouse goes to 140, 740.
                glm::vec2 c{e["rect"][0].get<float>() + e["rect"][2].get<float>() / 2,
                            e["rect"][1].get<float>() + e["rect"][3].get<float>() / 2};
                float h = static_cast<float>(Engine::instance().screenSize().y);
                backend().mouseMove({c.x, h - c.y});
                // Press and release fall in separate frames, so the interface sees the button go
                // down and then come up.
                backend().mouseDown(0);
                frames(1);
                backend().mouseUp(0);
                frames(1);
                return;
            }
        ADD_FAILURE() << "no " << name << " on the screen";
    }
    // Whether an icon of the settings card is the one shown (the card itself may be parked).
    bool iconShown(const std::string& name) {
        UIMain* ui = scene().findObjectOfType<UIMain>();
        // Searches from the screen's own transform and asks for the icon's own switch, so the
        // answer holds even while the parent card is inactive.
        Transform* t = ui ? findDeep(ui->transform(), name) : nullptr;
        return t && t->gameObject().activeSelf();
    }
    // The part must be active: a switched-off one is not found, and the result is used without a
    // check.
    float height(const std::string& name) { return part(name)->rectTransform()->anchoredPosition.y; }

    std::unique_ptr<User> me;
    RecordingHaptics* haptics = nullptr;
};

}  // namespace

TEST_F(UIMainTest, UIManagerMakesTheScreenOnTheUILayerWithEveryNamedPart) {
    wireGame();  // the interface manager makes the main screen through the game's wiring
    GameObject* hub = scene().createObject("Game");
    auto* manager = hub->addComponent<UIManager>();
    int created = 0;
    // Attached before load(), so the event cannot be missed and a second creation would show in
    // the count.
    manager->onUICreated.add([&] { ++created; });
    manager->load([] {});
    frames(2);
    EXPECT_EQ(created, 1);
    UIMain* ui = scene().findObjectOfType<UIMain>();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->transform().parent(), &CanvasManager::Layers(CanvasManager::Layer::UI)->transform());
    EXPECT_EQ(ui->gameObject().layer(), kUILayer);
    for (const char* name : {"coinContainer", "cpsText", "comboText", "shopButton", "doubler", "settingsButton",
                             "settingsContainer", "soundOn", "soundOff", "vibrateOn", "vibrateOff"})
        EXPECT_TRUE(findDeep(ui->transform(), name)) << name;
    EXPECT_TRUE(part("coinContainer")->getComponent<BuyButtonMachine>());
    EXPECT_TRUE(part("cpsText")->getComponent<TextTween>());
    EXPECT_TRUE(part("comboText")->getComponent<Text>());
}

TEST_F(UIMainTest, ThePriceCountsToTheNextCostWhenALevelOneIsBought) {
    make();
    EXPECT_EQ(shown("nextPrice"), Helpers::SigFigs(me->nextCost(1)).ToStringPadded());
    std::string first = shown("nextPrice");
    // The purchase is written straight into the record, so the price has to follow the record and
    // not a tap on the button.
    me->loot_stats().get(1)->set("bought", 1);
    frames(3);
    std::string midway = shown("nextPrice");
    seconds(1);
    // nextCost(1) is computed again here with one piece bought, so this is the new price and not
    // the one compared at the start.
    EXPECT_EQ(shown("nextPrice"), Helpers::SigFigs(me->nextCost(1)).ToStringPadded());
    EXPECT_NE(shown("nextPrice"), first);
    EXPECT_NE(midway, shown("nextPrice")) << "the price counts up rather than jumping";
}

TEST_F(UIMainTest, TheBalanceFollowsTheCoins) {
    me->currencies().get(1)->set("amount", 2500.0);
    make();
    EXPECT_EQ(shown("coinsText"), "2.50K");
    // Three digits are kept whatever the size: 2500 reads 2.50K and 12000 reads 12.0K. The first
    // amount was there before the screen was made; this one arrives while it is open and gets a
    // second to settle.
    me->currencies().get(1)->set("amount", 12000.0);
    seconds(1);
    EXPECT_EQ(shown("coinsText"), "12.0K");
}

TEST_F(UIMainTest, TheBuyButtonIsPressableOnlyWhileTheCoinsCoverThePrice) {
    make();
    auto* buy = part("coinContainer")->getComponent<Button>();
    float price = me->nextCost(1);
    // One coin below the price must block the button and the exact price must free it. No frame
    // runs in between, so the button answers the change of the amount directly.
    me->currencies().get(1)->set("amount", static_cast<double>(price) - 1);
    EXPECT_FALSE(buy->interactable);
    me->currencies().get(1)->set("amount", static_cast<double>(price));
    EXPECT_TRUE(buy->interactable);
}

TEST_F(UIMainTest, BarsKeepClearOfTheUnsafeBands) {
    struct Case {
        Rect safe;
        float screenHeight, scale;
        glm::vec2 bars;
    };
    const Case cases[] = {
        {{0, 0, 540, 960}, 960, 0.5f, {0, 0}},            // desktop: the whole window is safe
        {{0, 102, 1125, 2202}, 2436, 1.0f, {-132, 102}},  // a notch of 132 px above, a home bar of 102 below
        {{0, 102, 1125, 2202}, 2436, 2.0f, {-66, 51}},    // in canvas units
        {{0, 0, 1080, 2200}, 2400, 1.0f, {-200, 0}},      // a notch only
    };
    for (const Case& c : cases) {
        // The top value is minus the band above the safe area, the bottom value the band below it,
        // both divided by the scale. For the second case 2436 - 102 - 2202 = 132 gives -132 and
        // 102; at scale 2 the same screen gives -66 and 51.
        glm::vec2 bars = UIMain::BarHeights(c.safe, c.screenHeight, c.scale);
        EXPECT_FLOAT_EQ(bars.x, c.bars.x) << c.safe.y << " " << c.scale;
        EXPECT_FLOAT_EQ(bars.y, c.bars.y) << c.safe.y << " " << c.scale;
    }
    // Set before make(), so the new screen is laid out with it. It lifts only the bottom area; the
    // top stays at 0.
    Settings::BottomUIOffset = 320;
    make();
    EXPECT_FLOAT_EQ(height("bottomArea"), 320.0f);
    EXPECT_FLOAT_EQ(height("top"), 0.0f);
}

TEST_F(UIMainTest, TheGearSlidesTheSettingsCardInAndItsCloseButtonSlidesItOut) {
    UIMain* ui = make();
    EXPECT_FALSE(part("settingsContainer")) << "parked and switched off";
    // Reached through the screen's own member, because a search by name does not find the inactive
    // card.
    EXPECT_FLOAT_EQ(ui->_settingsContainer->rectTransform()->anchoredPosition.y, UIMain::kParkedHeight);
    EXPECT_FLOAT_EQ(ui->_settingsButton->rectTransform()->anchoredPosition.y, 0.0f);
    click("settingsButton");
    // A tenth of a second stops in the middle of the slide; the 0.3 that follow complete it.
    seconds(0.1);
    EXPECT_GT(ui->_settingsContainer->rectTransform()->anchoredPosition.y, 0.0f) << "still on its way";
    seconds(0.3);
    EXPECT_FLOAT_EQ(ui->_settingsContainer->rectTransform()->anchoredPosition.y, 0.0f);
    // Gear and card trade places: whichever is in use rests at 0, the other at the parked height
    // and switched off.
    EXPECT_FLOAT_EQ(ui->_settingsButton->rectTransform()->anchoredPosition.y, UIMain::kParkedHeight);
    EXPECT_FALSE(part("settingsButton")) << "the gear is parked now";
    click("closeSettings");
    seconds(0.4);
    EXPECT_FALSE(part("settingsContainer"));
    EXPECT_FLOAT_EQ(ui->_settingsContainer->rectTransform()->anchoredPosition.y, UIMain::kParkedHeight);
    EXPECT_FLOAT_EQ(ui->_settingsButton->rectTransform()->anchoredPosition.y, 0.0f);
    // One light tick for each of the two clicks, opening and closing.
    EXPECT_EQ(haptics->calls, (std::vector<HapticTypes>{HapticTypes::LightImpact, HapticTypes::LightImpact}));
}

TEST_F(UIMainTest, TheSwitchesShowAndFlipSoundMusicAndVibrationEachOnItsOwn) {
    // Stored before make(), so the icons must pick up existing choices when the screen starts.
    PlayerPrefs::setInt("soundMute", 1);
    // The column works in reverse: 1 means vibration is off, as the icons below show.
    me->defaultRow()->set("vibrate", 1);
    make();
    auto on = [&](const char* name) { return iconShown(name); };
    EXPECT_TRUE(on("soundOff"));
    EXPECT_FALSE(on("soundOn"));
    EXPECT_TRUE(on("musicOn")) << "the music keeps its own choice";
    EXPECT_FALSE(on("musicOff"));
    EXPECT_TRUE(on("vibrateOff"));
    EXPECT_FALSE(on("vibrateOn"));
    click("settingsButton");
    // Wait for the slide to end, since click() aims at where a button is drawn and a moving card
    // would carry it away.
    seconds(0.4);
    click("soundButton");
    EXPECT_TRUE(on("soundOn"));
    EXPECT_FALSE(on("soundOff"));
    EXPECT_EQ(PlayerPrefs::getInt("soundMute"), 0);
    EXPECT_EQ(PlayerPrefs::getInt("musicMute"), 0);
    click("musicButton");
    EXPECT_TRUE(on("musicOff"));
    EXPECT_FALSE(on("musicOn"));
    EXPECT_EQ(PlayerPrefs::getInt("musicMute"), 1);
    EXPECT_EQ(PlayerPrefs::getInt("soundMute"), 0) << "the effects stay on";
    EXPECT_TRUE(on("soundOn"));
    click("vibrateButton");
    EXPECT_TRUE(on("vibrateOn"));
    EXPECT_TRUE(Helpers::VibrateEnabled());
    // This time the sound is switched while the music is muted, then the music while the sound is
    // muted. Together with the first round, all four combinations of the two switches are seen.
    click("soundButton");
    EXPECT_EQ(PlayerPrefs::getInt("soundMute"), 1);
    EXPECT_EQ(PlayerPrefs::getInt("musicMute"), 1);
    EXPECT_TRUE(on("soundOff"));
    click("musicButton");
    EXPECT_EQ(PlayerPrefs::getInt("musicMute"), 0);
    EXPECT_EQ(PlayerPrefs::getInt("soundMute"), 1) << "the effects stay off";
    EXPECT_TRUE(on("musicOn"));
}

TEST_F(UIMainTest, TheSpeakerSwitchMutesTheEffectsAndTheMusicSwitchTheMusic) {
    scene().createObject("SoundPlayer")->addComponent<SoundPlayer>();
    scene().createObject("MusicPlayer")->addComponent<MusicPlayer>();
    UIMain* ui = make();
    EXPECT_TRUE(iconShown("soundOn"));
    EXPECT_TRUE(iconShown("musicOn"));
    // Called directly because the card is still parked and its buttons are not on the screen to be
    // clicked. With both players in the scene, the checks cover the players' mute state as well as
    // the icons.
    ui->tapSound();
    EXPECT_TRUE(SoundPlayer::Mute());
    EXPECT_FALSE(MusicPlayer::Mute());
    EXPECT_TRUE(iconShown("soundOff"));
    EXPECT_TRUE(iconShown("musicOn"));
    ui->tapMusic();
    EXPECT_TRUE(MusicPlayer::Mute());
    EXPECT_TRUE(iconShown("musicOff"));
    ui->tapSound();
    EXPECT_FALSE(SoundPlayer::Mute());
    EXPECT_TRUE(MusicPlayer::Mute());
    EXPECT_TRUE(iconShown("soundOn"));
    ui->tapMusic();
    EXPECT_FALSE(MusicPlayer::Mute());
    EXPECT_TRUE(iconShown("musicOn"));
}

TEST_F(UIMainTest, TheShopButtonAppearsOnceLevelFiveHasBeenSeen) {
    make();
    auto* group = part("shopButton")->getComponent<CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->interactable);
    me->loot_stats().get(4)->set("total", 1);
    // The same wait as for level 5 below, so a fade wrongly started by level 4 would have become
    // visible by now.
    seconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    me->loot_stats().get(5)->set("total", 1);
    seconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(UIMainTest, AShopButtonAlreadyEarnedShowsAtOnceAndMakesTheShopOnce) {
    me->loot_stats().get(5)->set("total", 1);
    int made = 0;
    UIMain::sMakeShop = [&] {
        ++made;
        GameObject* shop = scene().createUIObject("UIShop");
        // Handed over switched off, so an active shop after the tap shows that tapShop() itself
        // turned it on.
        shop->setActive(false);
        return shop;
    };
    UIMain* ui = make();
    auto* group = part("shopButton")->getComponent<CanvasGroup>();
    // Either state counts as visible: no group at all, or one at full opacity.
    EXPECT_TRUE(!group || group->alpha == 1.0f);
    ui->tapShop();
    ASSERT_TRUE(ui->_shop);
    EXPECT_TRUE(ui->_shop->activeSelf());
    // Stands in for the player closing the shop. The next tap must bring back this same object, so
    // the factory count stays at 1.
    ui->_shop->setActive(false);
    ui->tapShop();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(ui->_shop->activeSelf());
    // Each tap gives its own medium tick, including the one that only reopens the shop.
    EXPECT_EQ(haptics->calls, (std::vector<HapticTypes>{HapticTypes::MediumImpact, HapticTypes::MediumImpact}));
}

TEST_F(UIMainTest, ADestroyedScreenStopsListeningToTheRecord) {
    UIMain* ui = make();
    // Makes sure there is a listener to lose; otherwise an empty list at the end would prove
    // nothing.
    ASSERT_FALSE(me->loot_stats().get(1)->onCellUpdate.empty());
    scene().destroy(&ui->gameObject());
    // Gives the destruction a frame to complete before the listeners are looked at.
    frames(1);
    EXPECT_TRUE(me->loot_stats().get(1)->onCellUpdate.empty());
    me->loot_stats().get(1)->set("bought", 3);  // nothing is left to call
    // The coins are written too, since the balance text and the buy button follow them; a listener
    // left behind would call into the destroyed screen.
    me->currencies().get(1)->set("amount", 10.0);
}
