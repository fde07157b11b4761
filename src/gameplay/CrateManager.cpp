/*
 * Turns elapsed time into crated loot. One stored time, crate_sync, links the two phases: loading
 * converts the seconds since it into crates and stamps it anew, and the active state stamps it
 * again at each drop, so time already dealt with does not count at the next load. The machine
 * waits until load() is called; awake only fills the hooks. Opening a crate does not depend on the
 * state and works on the loot alone.
 */
#include "gameplay/CrateManager.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/anim/Tweens.h"
#include "engine/base/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeSelect.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Loot.h"
#include "gameplay/LootManager.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "store/User.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

namespace {

void setCrateSync(double now) {
    if (User* me = Game::Me())
        if (ZorvaneRowPtr row = me->defaultRow()) row->set("crate_sync", now);
}

// A damaged cell reads as never synced: no crates are owed, and the clock restarts now.
double crateSync() {
    User* me = Game::Me();
    if (!me) return 0.0;
    try {
        return me->get<double>("crate_sync");
    } catch (const ValueConversionError&) {
        return 0.0;
    }
}

}  // namespace

void CrateManager::awake() {
    MonoStateMachine::awake();
    // The manager is looked up when the hook runs, not captured. With no manager the hook still
    // calls done, so whoever waits for this load can go on.
    GameplayHooks::loadCrates = [](std::function<void()> done) {
        if (auto* crates = Game::Get<CrateManager>()) crates->load(std::move(done));
        else if (done) done();
    };
    GameplayHooks::openCrate = [](Loot& loot) { OpenCrate(loot); };
    toState<StateWaiting>();
}

bool CrateManager::active() const { return std::dynamic_pointer_cast<StateActive>(state()) != nullptr; }

void CrateManager::load(std::function<void()> endThread) {
    if (auto loading = toState<StateLoading>()) loading->with(std::move(endThread));
}

int32_t CrateManager::OwedCrates(double away) {
    // Counted in 32-bit float, as the crate clock always was.
    float n = std::floor(static_cast<float>(away) / Settings::PassiveCrateRate);
    // Written as a negated test so that NaN also gives 0; a plain n <= 0 would let it through.
    // With a rate of 60, 150 seconds give floor(2.5) = 2 crates and 59 seconds give none.
    if (!(n > 0.0f)) return 0;
    // Converting a float beyond the int32_t range is undefined behaviour, so large counts stop
    // here, a little below the type's limit.
    return n >= 2.0e9f ? INT32_MAX : static_cast<int32_t>(n);
}

void CrateManager::StateLoading::with(std::function<void()> endThread) {
    double s = crateSync();
    double now = Helpers::UnixSystemTime();
    auto* lm = Game::Get<LootManager>();
    auto* pm = Game::Get<PlatformManager>();
    User* me = Game::Me();
    if (s > 0.0 && std::isfinite(s) && lm && pm && me) {
        int32_t n = OwedCrates(now - s);
        // Crates beyond the free platforms are lost, never kept for later.
        std::vector<int32_t> free;
        // The ids are gathered before any loot is created, so that placing loot does not change
        // the platform rows while they are being walked.
        for (const ZorvaneRowPtr& row : me->platforms()) {
            if (n <= 0) break;
            if (row->get<int32_t>("loot") != 0) continue;
            free.push_back(row->get<int32_t>("id"));
            --n;
        }
        for (int32_t id : free)
            if (Platform* p = pm->getById(id)) lm->createLoot(lootType(), p, true, std::nullopt, true);
    }
    // Stamped even when nothing was dropped, which also discards the part interval: at a rate of
    // 60, 150 seconds away give two crates and the last 30 seconds are forgotten.
    setCrateSync(now);
    toState<StateActive>();
    if (endThread) endThread();
}

void CrateManager::StateActive::onFrame() {
    _time += Time::deltaTime();
    if (_time <= Settings::ActiveCrateRate) return;
    // Back to zero rather than reduced by the rate, so one long frame drops at most one crate.
    _time = 0.0f;
    // The stamp moves even if the board is full and no crate appears, so play time is not owed
    // again as time away.
    setCrateSync(Helpers::UnixSystemTime());
    m->tryToDropACrate();
}

void CrateManager::forceDrop() { tryToDropACrate(); }

Loot* CrateManager::tryToDropACrate() {
    auto* pm = Game::Get<PlatformManager>();
    auto* lm = Game::Get<LootManager>();
    Platform* p = pm ? pm->randomEmptyPlatform() : nullptr;
    if (!p || !lm) return nullptr;
    Gameplay::PlaySound("button1", 1.0f, 1.0f);
    Loot* l = lm->createLoot(lootType(), p, true, std::nullopt, true);
    if (!l) return nullptr;
    // Read before the scale is zeroed, so the pop-in ends at the size the loot was built with.
    glm::vec3 normal = l->transform().localScale();
    l->transform().setLocalScale(glm::vec3(0.0f));
    Tweens::scale(l->transform(), normal, kDropTime)->setEase(Ease::OutBack);
    return l;
}

int32_t CrateManager::lootType() {
    int32_t best = 1;
    if (User* me = Game::Me())
        for (const ZorvaneRowPtr& row : me->loot_stats())
            if (row->get<int32_t>("total") > 0) best = std::max(best, row->get<int32_t>("type"));
    // With a best level of 8 whose best_drop is 3, levels 1, 2 and 3 are equally likely. The
    // distribution needs its upper bound to be at least 1, hence the check below.
    TypeRowPtr row = TypeSelect::Select("loots", Value(best));
    int32_t m = row ? row->getOrDefault<int32_t>("best_drop", 1) : 1;
    if (m < 1) return 1;
    std::uniform_int_distribution<int32_t> pick(1, m);
    return pick(Helpers::rng());
}

void CrateManager::OpenCrate(Loot& loot) {
    if (!loot.inCrate()) return;
    Gameplay::PlaySound("smack2");
    if (GameObject* shell = loot._crate.get()) shell->scene().destroy(shell);
    loot._crate = nullptr;
    if (GameObject* model = loot._model.get())
        Tweens::scale(model->transform(), 1.0f, kOpenTime)->setEase(Ease::OutBack);
    if (GameObject* poof = Helpers::Create("poof")) {
        poof->transform().setPosition(loot.transform().position() + glm::vec3(0.0f, 0.0f, -5.0f));
        for (auto* ps : poof->getComponentsInChildren<ParticleSystem>()) ps->play();
        Ref<GameObject> ref(poof);
        if (Game* hub = Game::Singleton())
            hub->DelayedCallback([ref] {
                if (ref) ref->scene().destroy(ref.get());
            }, kPoofLife);
    }
    // Clearing the flag makes a second call return at the top, and it comes before the text update
    // so that the platform sees an open loot.
    if (loot.row()) loot.row()->set("in_crate", false);
    if (Platform* p = loot.platform()) p->updateUpgradeText();
}

}  // namespace vantrel
