/*
 * Drives the game from boot to play through three states: wait until the game data is ready, load
 * the managers side by side, then play and offer the tutorial once. Loading counts its unfinished
 * parts, and the last one to finish moves the flow on.
 */
#include "flow/Vantrel.h"

#include "core/Game.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeSelect.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/LootManager.h"
#include "gameplay/PayoutManager.h"
#include "gameplay/PlatformManager.h"
#include "store/User.h"
#include "ui/SceneHelpers.h"
#include "ui/UIManager.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kVantrelResets = ResetRegistry::add("Vantrel", [] {
    Vantrel::sBuildTutorial = nullptr;
});

void Vantrel::awake() {
    MonoStateMachine::awake();
    toState<StateWaiting>();
}

void Vantrel::StateWaiting::enter() {
    MonoState::enter();
    if (Game::Ready()) {
        onReady();
        return;
    }
    _ready = Game::OnReady().add(guarded([this] { onReady(); }));
}

// Leaving by any path drops the subscription; after onReady() the handle is already empty and
// nothing is removed.
void Vantrel::StateWaiting::exit() {
    MonoState::exit();
    if (_ready) Game::OnReady().remove(_ready);
    _ready = {};
}

void Vantrel::StateWaiting::onReady() {
    if (_ready) Game::OnReady().remove(_ready);
    _ready = {};
    toState<StateLoading>();
}

void Vantrel::StateLoading::enter() {
    MonoState::enter();
    setBackground();
    // One count is held for enter() itself until its last line, so loads that finish at once
    // cannot end the state before the rest have started.
    ++_threads;
    giveStartingItems();
    if (User* me = Game::Me()) me->sanitize();

    auto done = [this] { return guarded([this] { endThread(); }); };
    // A missing manager gives its count back immediately, so it cannot hold up the loading.
    auto start = [&](auto* manager) {
        ++_threads;
        if (manager) manager->load(done());
        else endThread();
    };
    // In this order: loot stands on platforms, payout finds the income text of the interface,
    // crates drop on the platforms the loot leaves free.
    start(Game::Get<PlatformManager>());
    start(Game::Get<LootManager>());
    start(Game::Get<UIManager>());
    start(Game::Get<PayoutManager>());
    ++_threads;
    if (GameplayHooks::loadCrates) GameplayHooks::loadCrates(done());
    else endThread();
    endThread();
}

// Only the step from 1 to 0 changes the state, so each count taken must be returned exactly once.
void Vantrel::StateLoading::endThread() {
    int t = _threads;
    _threads = t - 1;
    if (t == 1) toState<StatePlaying>();
}

void Vantrel::StateLoading::setBackground() {
    TypeRowPtr row = TypeSelect::Select("backgrounds", Value(Settings::DefaultBackground));
    std::string path = row ? row->getOrDefault<std::string>("flat", "") : "";
    if (path.empty() || !m->_background) return;
    if (SpritePtr sprite = Helpers::Create<Sprite>(path)) m->_background->sprite = sprite;
}

// The flag on the player's record makes this a one-time gift; the amount is set, not added.
void Vantrel::StateLoading::giveStartingItems() {
    User* me = Game::Me();
    if (!me) return;
    ZorvaneRowPtr row = me->defaultRow();
    if (!row || row->get<bool>("got_starting_items")) return;
    row->set("got_starting_items", true);
    me->currencies().get(1)->set("amount", static_cast<int32_t>(Settings::StartingCoins));
}

void Vantrel::StatePlaying::enter() {
    MonoState::enter();
    // Without a tutorial in this build the record keeps "tutorial" unset, so a later build
    // still shows it once.
    if (!sBuildTutorial) return;
    User* me = Game::Me();
    ZorvaneRowPtr row = me ? me->defaultRow() : nullptr;
    if (!row || row->get<bool>("tutorial")) return;
    // Marked before the tutorial starts, so one that is broken off is not shown again.
    row->set("tutorial", true);
    sBuildTutorial();
}

}  // namespace vantrel
