/*
 * Sets up the main screen from its template and then keeps it current. make() does the one-off
 * work: first values, icons, bar placement and listeners. After that, row events refresh the price
 * and the balance, taps run the switches and the settings slide, and update() touches nothing but
 * placement. Other screens plug in through static callbacks; the shop button, doubler and
 * cross-promotion ones are read once inside make(), so they must be set before the screen is made.
 * The listeners capture a raw `this`, which is why onDestroy() has to take them off again.
 */
#include "screens/main/UIMain.h"

#include <algorithm>

#include "audio/MusicPlayer.h"
#include "audio/SoundPlayer.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/anim/Tweens.h"
#include "engine/base/ResetRegistry.h"
#include "engine/physics/Bounds.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InterfaceTweens.h"
#include "engine/ui/RectLayout.h"
#include "gamedata/Settings.h"
#include "gameplay/Coins.h"
#include "gameplay/LootManager.h"
#include "gameplay/PlatformManager.h"
#include "store/User.h"
#include "ui/CanvasManager.h"
#include "ui/SceneHelpers.h"
#include "ui/TextTween.h"
#include "ui/UIManager.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kUIMainResets = ResetRegistry::add("UIMain", [] {
    // Being static, these outlive the screen: left set, they would be called by the next engine's
    // main screen.
    UIMain::sMakeShop = nullptr;
    UIMain::sAttachShopButton = nullptr;
    UIMain::sBuildDoubler = nullptr;
    UIMain::sBuildCrossPromo = nullptr;
    UIMain::sOpenPrivacyPanel = nullptr;
});

namespace {

// The sound player exists once the audio is wired into the scene; until then (and in tools)
// the switch lives in the preferences the players read when they start.
bool effectsMuted() {
    if (SoundPlayer::Singleton()) return SoundPlayer::Mute();
    return PlayerPrefs::getInt(SoundPlayer::kMuteKey) == 1;
}

bool musicMuted() {
    if (MusicPlayer::Singleton()) return MusicPlayer::Mute();
    return PlayerPrefs::getInt(MusicPlayer::kMuteKey) == 1;
}

void playSound(const std::string& name) {
    // Without a sound player the request is simply dropped.
    if (SoundPlayer::Singleton()) SoundPlayer::PlaySound(name, 1.0f, 1.0f, false);
}

// Gives null for an empty reference, so callers need a single test before placing anything.
RectTransform* rectOf(const Ref<GameObject>& g) { return g ? g->rectTransform() : nullptr; }

void setActive(const Ref<GameObject>& g, bool active) {
    if (g) g->setActive(active);
}

}  // namespace

void UIMain::Register() {
    Resources::registerTemplate(kTemplatePath, buildUIMainLayout);
}

UIMain* UIMain::Make() {
    GameObject* g = Helpers::Create(kTemplatePath);
    UIMain* ui = g ? g->getComponent<UIMain>() : nullptr;
    if (!ui) return nullptr;
    // Runs after cloning because it works on the references the template has filled in.
    ui->make();
    return ui;
}

void UIMain::make() {
    Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::UI);
    if (Transform* layer = transform().parent()) Helpers::SetLayerRecursively(&gameObject(), layer->gameObject().layer());
    updateNextPrice();
    listenToRecord();
    updateVibrateIcon();
    updateSoundIcon();
    updateMusicIcon();
    placeBars();
    hideShopButtonUntilOffered();
    if (sBuildDoubler && _doublerPlace) sBuildDoubler(*_doublerPlace);
    if (sBuildCrossPromo && _crossPromoPlace) sBuildCrossPromo(*_crossPromoPlace);
}

void UIMain::listenToRecord() {
    // Every purchase of a level 1 counts in its "bought" cell, which moves the price.
    if (User* me = Game::Me()) {
        ZorvaneRowPtr stats = me->loot_stats().get(1);
        // Held weakly, so the screen does not keep the row alive; onDestroy() skips a row that has
        // already gone.
        _lootStatsRow = stats;
        _lootStatsHandle = stats->onCellUpdate.add(
            [this](const std::string& column, const Value& value, bool changed) { basicBuyUpdate(column, value, changed); });
    }
    if (ZorvaneRowPtr coins = Coins::row()) {
        _coinRow = coins;
        _coinHandle = coins->onCellUpdate.add(
            [this](const std::string& column, const Value& value, bool changed) { coinsUpdate(column, value, changed); });
        // The opening balance appears at once instead of counting up; later changes go through
        // coinsUpdate().
        if (_coins) _coins->setValue(static_cast<float>(Coins::balance()), TextTween::AnimationMode::Never);
    }
}

void UIMain::placeBars() {
    glm::ivec2 screen = Engine::instance().screenSize();
    // Remembered so that update() places the bars again only when the size differs.
    _placedFor = screen;
    Canvas* canvas = gameObject().getComponentInParent<Canvas>();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    glm::vec2 bars = BarHeights(Helpers::SafeArea(), static_cast<float>(screen.y), scale);
    // `bars` holds two heights, not a point: x is for the top bar, y for the bottom one.
    if (RectTransform* top = rectOf(_top)) top->anchoredPosition = {0, bars.x};
    if (RectTransform* bottom = rectOf(_bottom)) bottom->anchoredPosition = {0, bars.y};
    // The area is a child of the bottom bar, so this offset adds to the bar's own lift over the
    // unsafe band.
    if (RectTransform* area = rectOf(_bottomArea)) area->anchoredPosition = {0, Settings::BottomUIOffset};
    arrangeUIMain(*this, screen.x > screen.y);
}

// With a 2400 pixel high screen, a safe area at y 60 with height 2200, and scale 2, the top band
// is 2400 - 60 - 2200 = 140 pixels and the bottom band 60, giving {-70, 30}. The top value is
// negative because that bar moves down from the upper edge.
glm::vec2 UIMain::BarHeights(const Rect& safe, float screenHeight, float scale) {
    // Guards the divisions below; a canvas without a usable scale is treated as one pixel per
    // unit.
    if (scale <= 0.0f) scale = 1.0f;
    // The safe area is in pixels from the bottom left: what lies above it is the top's
    // unsafe band (a notch), what lies below it the bottom's (a home indicator).
    float topBand = std::max(0.0f, screenHeight - safe.y - safe.height);
    float bottomBand = std::max(0.0f, safe.y);
    return {-topBand / scale, bottomBand / scale};
}

void UIMain::update() {
    // A resized window (or a turned phone) moves the unsafe bands.
    if (Engine::instance().screenSize() != _placedFor) placeBars();
    // Checked each frame, since the board or the camera can move without the window changing size.
    // A square window counts as portrait, as in placeBars().
    if (_placedFor.x > _placedFor.y) placeBesideBoard();
}

void UIMain::placeBesideBoard() {
    auto* platforms = Game::Get<PlatformManager>();
    Camera* main = CameraFinder::Main();
    RectTransform* area = rectOf(_bottomArea);
    Canvas* canvas = gameObject().getComponentInParent<Canvas>();
    // Until there is a board the buttons keep the central places arrangeUIMain() gave them.
    if (!platforms || platforms->platformCount() == 0 || !main || !area || !canvas) return;
    Bounds board = platforms->boardBounds();
    // Two opposite corners of the board, taken from world to screen by the main camera, then into
    // the area's units by the canvas's camera. They are sorted per axis before use, because
    // projection may swap which one is lower.
    glm::vec2 lo, hi;
    Camera* ui = canvas->eventCamera();
    if (!RectLayout::screenPointToLocalPoint(*area, glm::vec2(main->worldToScreenPoint(board.min())), ui, lo) ||
        !RectLayout::screenPointToLocalPoint(*area, glm::vec2(main->worldToScreenPoint(board.max())), ui, hi))
        return;
    // Buttons already in their places are left alone: an unchanged frame draws nothing.
    arrangeBesideBoard(*this, glm::min(lo, hi), glm::max(lo, hi));
}

void UIMain::updateNextPrice() {
    User* me = Game::Me();
    if (_nextPrice && me) _nextPrice->setValue(me->nextCost(1), TextTween::AnimationMode::Default, nullptr);
}

// Ignores which column changed: the price is worked out afresh from the user on any update of the
// row.
void UIMain::basicBuyUpdate(const std::string&, const Value&, bool) { updateNextPrice(); }

void UIMain::coinsUpdate(const std::string& column, const Value& value, bool) {
    if (column != "amount" || !_coins) return;
    (void)value;
    // Reads the balance again through Coins, so the label does not depend on the form of the
    // cell's value.
    _coins->setValue(static_cast<float>(Coins::balance()));
}

void UIMain::updateVibrateIcon() {
    bool on = Helpers::VibrateEnabled();
    setActive(_vibrateOn, on);
    setActive(_vibrateOff, !on);
}

void UIMain::updateSoundIcon() {
    bool on = !SoundMuted();
    setActive(_soundOn, on);
    setActive(_soundOff, !on);
}

void UIMain::updateMusicIcon() {
    bool on = !MusicMuted();
    setActive(_musicOn, on);
    setActive(_musicOff, !on);
}

bool UIMain::SoundMuted() { return effectsMuted(); }

void UIMain::SetSoundMuted(bool muted) {
    // Mirrors effectsMuted(): with no player, the choice goes to the preference that the getter
    // reads.
    if (SoundPlayer::Singleton()) SoundPlayer::Mute(muted);
    else PlayerPrefs::setInt(SoundPlayer::kMuteKey, muted ? 1 : 0);
}

bool UIMain::MusicMuted() { return musicMuted(); }

void UIMain::SetMusicMuted(bool muted) {
    if (MusicPlayer::Singleton()) MusicPlayer::Mute(muted);
    else PlayerPrefs::setInt(MusicPlayer::kMuteKey, muted ? 1 : 0);
}

void UIMain::tapBuy() {
    // The price is not refreshed here; the purchase changes the stats row, whose listener does it.
    if (auto* loot = Game::Get<LootManager>()) loot->buyLoot(1);
}

void UIMain::tapShop() {
    Helpers::Vibrate(HapticTypes::MediumImpact);
    // Built on the first tap and kept, so later taps just switch the same object on.
    if (!_shop && sMakeShop) _shop = sMakeShop();
    if (_shop) _shop->setActive(true);
}

void UIMain::tapPolicy() {
    if (sOpenPrivacyPanel) sOpenPrivacyPanel();
}

void UIMain::tapVibrate() {
    Helpers::SetVibrateEnabled(!Helpers::VibrateEnabled());
    updateVibrateIcon();
}

void UIMain::tapSound() {
    SetSoundMuted(!SoundMuted());
    updateSoundIcon();
}

void UIMain::tapMusic() {
    SetMusicMuted(!MusicMuted());
    updateMusicIcon();
}

void UIMain::tapShowSettings() {
    playSound("open");
    Helpers::Vibrate(HapticTypes::LightImpact);
    // The gear leaves for the parked height while the card comes down to 0; tapHideSettings()
    // swaps the two.
    slideSettings(kParkedHeight, 0.0f);
}

void UIMain::tapHideSettings() {
    playSound("close");
    Helpers::Vibrate(HapticTypes::LightImpact);
    slideSettings(0.0f, kParkedHeight);
}

void UIMain::slideSettings(float buttonHeight, float containerHeight) {
    // Whichever part is parked above the screen is switched off there: drawing it off screen
    // costs as much as drawing it on.
    auto slide = [](const Ref<GameObject>& part, float height) {
        RectTransform* rt = rectOf(part);
        if (!rt) return;
        // A quick second tap can arrive mid-slide. The old slide would pull towards the other
        // height and, if it was parking the part, switch it off at its end.
        Tweens::kill(*rt);
        // A parked part is inactive, so it must be switched on before it can be seen sliding in.
        part->setActive(true);
        TweenPtr t = Tweens::anchorPos(*rt, {rt->anchoredPosition.x, height}, kSlideTime)->setEase(Ease::Linear);
        // On hiding, the card goes to 1500 and gets the switch-off, while the gear goes to 0 and
        // stays active.
        if (height >= kParkedHeight) {
            Ref<GameObject> parked = part;
            t->onComplete([parked] {
                if (parked) parked->setActive(false);
            });
        }
    };
    slide(_settingsButton, buttonHeight);
    slide(_settingsContainer, containerHeight);
}

void UIMain::hideShopButtonUntilOffered() {
    if (!_shopButton) return;
    // The hook takes over entirely: no `_shopML` is made, so onDestroy() has nothing to undo for
    // it.
    if (sAttachShopButton) {
        sAttachShopButton(*_shopButton);
        return;
    }
    _shopML = ZorvaneML::Make(Settings::ShopButtonML);
    // Already affordable, or nothing to wait for: the button stays visible as the template built
    // it.
    if (!_shopML || _shopML->canAfford()) {
        _shopML = nullptr;
        return;
    }
    auto* group = _shopButton->getComponent<CanvasGroup>();
    if (!group) group = _shopButton->addComponent<CanvasGroup>();
    // Hidden by opacity, not deactivated, so the button still takes part in placement; the two
    // flags below stop the unseen button from catching taps.
    group->alpha = 0.0f;
    group->interactable = false;
    group->blocksRaycasts = false;
    _shopML->activateEvents(0);
    Ref<CanvasGroup> groupRef = group;
    _shopMLHandle = _shopML->onProgress.add([this, groupRef](ZorvaneML* ml) {
        // The second test ignores further progress events raised after the first success has
        // emptied `_shopML`.
        if (!ml->canAfford() || !_shopML) return;
        // Moving it out also keeps onDestroy() from disposing it a second time; the waiting lambda
        // holds its own copy.
        ZorvaneMLPtr done = std::move(_shopML);
        // Disposed next frame, not while it is raising its event.
        if (Game* game = Game::Singleton()) game->WaitOneFrame([done] { done->dispose(); });
        // The button may have been destroyed before this event arrives.
        if (!groupRef) return;
        groupRef->interactable = true;
        groupRef->blocksRaycasts = true;
        Tweens::fade(*groupRef, 1.0f, 0.25f);
    });
}

void UIMain::onDestroy() {
    if (auto row = _lootStatsRow.lock()) row->onCellUpdate.remove(_lootStatsHandle);
    if (auto row = _coinRow.lock()) row->onCellUpdate.remove(_coinHandle);
    if (_shopML) {
        // Unsubscribed before disposal, so nothing raised during it can reach this screen.
        _shopML->onProgress.remove(_shopMLHandle);
        _shopML->dispose();
        _shopML = nullptr;
    }
}

}  // namespace vantrel
