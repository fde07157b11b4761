/*
 * Runs the shop window: fills the tray with a card per loot row, scrolls to the last card that is
 * unlocked and affordable, and offers a free loot for watching a video. The offer lives in the
 * player's default row as freebie_type and freebie_expire, so it outlasts the window;
 * updateFreeArea reads or redraws it and shows or hides the area to match. tapFreebie checks for a
 * video and an empty platform, and afterFreebieView settles the result. Falling asleep and a
 * finished gift both close through tapClose, after which onDisable raises the rating prompt and
 * the closing sound.
 */
#include "screens/shop/UIShop.h"

#include <algorithm>

#include "ads/AdPlayer.h"
#include "audio/SoundPlayer.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"
#include "gameplay/LootManager.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/SleepManager.h"
#include "screens/main/UIMain.h"
#include "screens/shop/MonoTray.h"
#include "screens/shop/ShopButtonDrawer.h"
#include "screens/shop/ShopModel.h"
#include "screens/shop/UIShopChicklet.h"
#include "store/User.h"
#include "ui/CanvasManager.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kUIShopResets = ResetRegistry::add("UIShop", [] {
    UIShop::sRatingPrompt = nullptr;
});

// Has to run before Make, which instantiates the shop by its template path.
void UIShop::Register() {
    Resources::registerTemplate(kTemplatePath, buildUIShopLayout);
    Resources::registerTemplate(UIShopChicklet::kTemplatePath, buildUIShopChickletLayout);
}

UIShop* UIShop::Make() {
    GameObject* go = Resources::instantiate(kTemplatePath);
    UIShop* shop = go ? go->getComponent<UIShop>() : nullptr;
    if (shop) shop->make();
    return shop;
}

// The highest loot type with a total above zero; 0 without a player or when nothing is owned yet.
int UIShop::BestOwned() {
    User* me = Game::Me();
    if (!me) return 0;
    int best = 0;
    for (const ZorvaneRowPtr& row : me->loot_stats().toList())
        if (row->get<double>("total") > 0) best = std::max(best, row->get<int32_t>("type"));
    return best;
}

// Draws from a window that trails the best owned level. Best 10 gives b = 8 and low = 5, so the
// call is Random(5, 9); best 0 to 3 gives Random(1, 2), as both bounds are held at 1 or more.
int UIShop::DrawFreebie(int best) {
    int b = std::max(1, best - 2);
    int low = std::max(1, b - 3);
    return TypeTable::Random(low, b + 1);
}

void UIShop::make() {
    // A second run would add the cards again and overwrite the _asleep handle, leaving the first
    // subscription impossible to remove.
    if (_made) return;
    _made = true;
    Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::Modal);
    if (Transform* layer = transform().parent()) Helpers::SetLayerRecursively(&gameObject(), layer->gameObject().layer());
    if (_tray && TypeSelect::Exists("loots")) {
        std::vector<GameObject*> cards = _tray->fillWith(TypeSelect::Select("loots")->rows());
        GameObject* last = nullptr;
        for (GameObject* card : cards)
            if (auto* c = card ? card->getComponent<UIShopChicklet>() : nullptr; c && c->unlockedAndAffordable())
                last = card;
        if (last) _tray->scrollToChicklet(last, MonoTray::PlacementType::Center, nullptr, false, 0.25f);
    }
    if (auto* sm = Game::Get<SleepManager>()) {
        _sm = sm;
        // The handler holds a bare this, so onDestroy has to remove it before the shop is gone.
        _asleep = sm->onFellAsleep.add([this] { tapClose(); });
    }
}

namespace {
void playSound(const std::string& name) {
    if (SoundPlayer::Singleton()) SoundPlayer::PlaySound(name, 1.0f, 1.0f, false);
}
}  // namespace

void UIShop::onEnable() {
    AdPlayer::Play(kOpenPlacement);
    playSound("open");
    updateFreeArea();
}

void UIShop::onDisable() {
    // Going away with the scene is no closing by the player.
    if (gameObject().destroyPending()) return;
    if (sRatingPrompt) sRatingPrompt();
    playSound("close");
}

void UIShop::onDestroy() {
    if (_sm) _sm->onFellAsleep.remove(_asleep);
}

void UIShop::update() {
    // A gift video that fills while the shop stands open shows its offer without a reopening.
    _sinceCheck += Time::deltaTime();
    if (_sinceCheck < kRecheck) return;
    _sinceCheck = 0;
    // Type 0 means the gift is spent and cooling down, so this check leaves the area hidden; a new
    // offer is drawn when updateFreeArea runs again, for example on the next opening.
    if (_freebieArea && !_freebieArea->activeSelf() && _freebieType > 0 && AdPlayer::IsAvailable(kGiftPlacement))
        updateFreeArea();
}

void UIShop::tapClose() {
    if (!gameObject().destroyPending()) gameObject().setActive(false);
}

void UIShop::updateFreeArea() {
    User* me = Game::Me();
    if (!me) return;
    ZorvaneRowPtr row = me->defaultRow();
    int best = BestOwned();
    double now = Helpers::UnixSystemTime();
    // freebie_expire serves two ends: with a type above 0 it is when the offer lapses, with type 0
    // when the cooldown ends. Either way a new offer is drawn once it has passed, and also when
    // the player's best has risen above _knownBest.
    if (row->get<double>("freebie_expire") <= now || _knownBest < best) {
        _knownBest = best;
        row->set("freebie_expire", Value(now + Settings::FreebieExpireTime));
        row->set("freebie_type", DrawFreebie(_knownBest));
    }
    _freebieType = row->get<int32_t>("freebie_type");
    if (!_freebieArea) return;
    if (!AdPlayer::IsAvailable(kGiftPlacement) || _freebieType <= 0) {
        _freebieArea->setActive(false);
        return;
    }
    _freebieArea->setActive(true);
    if (_freebieLevel) _freebieLevel->text = Localization::Get("common.level", {Value(_freebieType)});
    TypeRowPtr loot = TypeSelect::Select("loots", Value(_freebieType));
    // The same type keeps its present model instead of building it anew.
    if (!loot || _modelType == loot->id()) return;
    if (_freebieModel) scene().destroy(_freebieModel.get());
    _freebieModel = nullptr;
    Transform* holder = _freebieHolder ? &_freebieHolder->transform() : &_freebieArea->transform();
    if (GameObject* model = ShopModel::Make(*loot, holder, {0, 0}, {200, 200})) {
        _modelType = loot->id();
        _freebieModel = model;
    }
}

void UIShop::tapFreebie() {
    // One gift video at a time: a second tap while it shows must not use up the offer.
    if (_watching) return;
    // No video to show (it went while the shop stood open): the offer waits, unspent.
    if (!AdPlayer::IsAvailable(kGiftPlacement)) {
        updateFreeArea();
        return;
    }
    auto* platforms = Game::Get<PlatformManager>();
    // Checked before the video, so that nobody watches one for a loot that has no place to stand.
    // The offer stays unspent.
    if (!platforms || !platforms->nextEmtyPlatofmr()) {
        if (auto* loot = Game::Get<LootManager>()) loot->showNoSpace();
        return;
    }
    _watching = true;
    Ref<UIShop> self(this);
    // Shared between copies of the callback, so a repeated answer is recognized whichever copy
    // brings it.
    auto answered = std::make_shared<bool>(false);
    AdPlayer::Play(kGiftPlacement, [self, answered](bool watched) {
        if (*answered) return;  // a gift is paid once per video
        *answered = true;
        if (self) self->afterFreebieView(watched);
    });
}

void UIShop::afterFreebieView(bool watched) {
    // Cleared before the early return below, so that the button works again even without a player.
    _watching = false;
    User* me = Game::Me();
    if (!me) return;
    if (watched) {
        if (_freebieType == 0) _freebieType = DrawFreebie(_knownBest);
        // Must come before updateFreeArea, which overwrites _freebieType with the 0 stored below.
        if (auto* loot = Game::Get<LootManager>()) loot->createLoot(_freebieType, nullptr, false);
    }
    ZorvaneRowPtr row = me->defaultRow();
    // Written whether or not the video was watched to the end: an unfinished one pays no loot but
    // starts the cooldown too. With type 0 stored and the expiry ahead, updateFreeArea then hides
    // the area.
    row->set("freebie_type", 0);
    row->set("freebie_expire", Value(Helpers::UnixSystemTime() + Settings::FreebieCooldown));
    updateFreeArea();
    tapClose();
}

}  // namespace vantrel
