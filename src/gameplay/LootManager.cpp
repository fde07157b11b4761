/*
 * Keeps the list of built loots and takes them from saved or new rows through buying, dragging,
 * merging and deletion. It waits, loads, then plays: load() acts only while waiting, and buying
 * works only while playing. Placement has a fixed order: the Mediator records the platform first,
 * then the object flies to whatever platform its row names. While playing, the manager listens for
 * added rows, and that is where totals are counted and new levels announced, whatever created the
 * loot.
 */
#include "gameplay/LootManager.h"

#include <algorithm>

#include "art/ArtPaths.h"
#include "art/SceneNames.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/anim/Tweens.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "gamedata/TypeSelect.h"
#include "gamedata/TypeTable.h"
#include "gameplay/Coins.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/Loot.h"
#include "gameplay/Mediator.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "online/BigData.h"
#include "store/User.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

namespace {

// Game data may ask for any number of platforms per level; more than this at once is a data
// fault, not a design.
constexpr int kMostPlatformsPerLevel = 16;

PlatformManager* platformManager() { return Game::Get<PlatformManager>(); }

// Where a bought loot starts: the buy button, seen in the world.
std::optional<glm::vec3> buyButtonInWorld() {
    Camera* main = CameraFinder::Main();
    if (!main) return std::nullopt;
    GameObject* button = Engine::instance().scene().find(SceneNames::kCoinContainer);
    Camera* ui = CameraFinder::UI();
    glm::vec3 p;
    if (button && ui) {
        p = Helpers::PositionCameraRelative(button->transform().position(), *ui, *main, true);
    } else {
        // No button on screen: from the bottom edge of the view.
        p = main->viewportToWorldPoint({0.5f, 0.05f, 0.0f});
    }
    // The depth found through the cameras is replaced by the loots' own offset of -1, so the
    // flight does not start at a camera's depth.
    p.z = Loot::kOnPlatform.z;
    return p;
}

}  // namespace

void LootManager::awake() {
    MonoStateMachine::awake();
    toState<StateWaiting>();
}

// Level ids are taken as ordered, the highest being the last one that merging can reach. Zero
// means that there is no level data.
int32_t LootManager::TopLevel() {
    TypeTablePtr table = TypeSelect::Exists("loots") ? TypeSelect::Select("loots") : nullptr;
    if (!table || table->count() == 0) return 0;
    return static_cast<int32_t>(table->max("id"));
}

void LootManager::load(std::function<void()> callback) {
    // Later calls return here, and their callback is not run.
    if (!std::dynamic_pointer_cast<StateWaiting>(state())) return;
    if (auto loading = toState<StateLoading>()) loading->with(std::move(callback));
}

void LootManager::StateLoading::with(std::function<void()> callback) {
    if (User* me = Game::Me()) {
        // The loop can delete rows, both directly and through moveToPlatform, so it walks toList()
        // and not the live set.
        for (const ZorvaneRowPtr& row : me->loots().toList()) {
            // A merge cut short by the app closing: both loots are whole again.
            if (row->get<bool>("will_be_removed")) row->set("will_be_removed", false);
            Loot* loot = m->build(row);
            if (!loot && TopLevel() == 0) continue;  // no loot levels yet: the row waits for the data
            if (!loot) {
                Debug::logError("Loot " + std::to_string(row->get<int32_t>("id")) + " of unknown level " +
                                std::to_string(row->get<int32_t>("type")) + " removed");
                // The platform is cleared only if it still names this very loot: removing loot 5
                // must not empty a platform that holds loot 7.
                if (Platform* p = platformManager() ? platformManager()->getById(row->get<int32_t>("platform")) : nullptr;
                    p && p->lootId() == row->get<int32_t>("id"))
                    p->row()->set("loot", 0);
                row->deleteRow();
                continue;
            }
            // Listed before it moves, because moveToPlatform deletes a loot that finds no room,
            // and deleteLoot can only take it off the list if it is already there.
            m->_lootList.emplace_back(loot);
            loot->moveToPlatform(false, true, Loot::kMoveTime);
        }
    }
    // The state changes before the callback, so a caller that buys a loot at once finds the
    // manager playing.
    toState<StatePlaying>();
    if (callback) callback();
}

// Tries the model named by the level, then the standard template of that level, then a bare
// object, so missing art still gives a working loot. Null means that the level is unknown. The new
// loot is neither listed nor placed; the caller does both.
Loot* LootManager::build(ZorvaneRowPtr row) {
    TypeRowPtr type = row->type();
    if (!type) return nullptr;
    std::string model = type->getOrDefault<std::string>("model", "");
    GameObject* g = model.empty() ? nullptr : Helpers::Create(model);
    if (!g) g = Helpers::Create(ArtPaths::loot(type->id()));
    if (!g) g = scene().createObject("Loot " + std::to_string(type->id()));
    auto* loot = g->getComponent<Loot>();
    if (!loot) loot = g->addComponent<Loot>();
    loot->setRow(std::move(row));
    return loot;
}

std::vector<Loot*> LootManager::lootList() const {
    std::vector<Loot*> out;
    out.reserve(_lootList.size());
    for (const auto& l : _lootList)
        if (l) out.push_back(l.get());
    return out;
}

Loot* LootManager::getById(int32_t lootId) const {
    for (const auto& l : _lootList)
        if (l && l->id() == lootId) return l.get();
    return nullptr;
}

void LootManager::forget(Loot& loot) {
    // Entries whose loot has already gone are dropped in the same pass.
    std::erase_if(_lootList, [&](const Ref<Loot>& l) { return !l || l.get() == &loot; });
}

void LootManager::StatePlaying::enter() {
    MonoState::enter();
    // The handler captures this state, so exit has to remove it.
    if (User* me = Game::Me()) _onAdd = me->loots().onAdd.add([this](ZorvaneRow& row) { newLoot(row); });
}

void LootManager::StatePlaying::exit() {
    MonoState::exit();
    if (User* me = Game::Me(); me && _onAdd) me->loots().onAdd.remove(_onAdd);
}

void LootManager::StatePlaying::newLoot(ZorvaneRow& row) {
    User* me = Game::Me();
    if (!me) return;
    int32_t type = row.get<int32_t>("type");
    ZorvaneRowPtr stats = me->loot_stats().get(type);
    // The total is still the old one while the event and the popup hook run; it rises only at the
    // end, so a total of zero marks the first loot of its level. Level 1 raises the event but
    // skips the discovery and the platforms that come with it.
    if (stats->get<int32_t>("total") == 0) {
        BigData::LogEvent("LootUnlocked", Value{{"type", type}});
        m->onNewLevel.raise(type);
        if (type > 1) showDiscovery(type);
    }
    stats->set("total", stats->get<int32_t>("total") + 1);
}

void LootManager::StatePlaying::showDiscovery(int32_t typeId) {
    // Manager and level data are looked up when the popup closes, which may be long after it
    // opened. The clamp turns 40 platforms into 16 and -3 into 0.
    auto closed = [typeId] {
        PlatformManager* pm = platformManager();
        TypeRowPtr t = TypeSelect::Select("loots", Value(typeId));
        if (!pm || !t) return;
        int platforms = std::clamp(t->getOrDefault<int32_t>("platforms_given", 0), 0, kMostPlatformsPerLevel);
        for (int i = 0; i < platforms; ++i) pm->givePlatform(1);
        int grass = std::clamp(t->getOrDefault<int32_t>("grass_given", 0), 0, kMostPlatformsPerLevel);
        for (int i = 0; i < grass; ++i) pm->giveGrass();
    };
    if (!GameplayHooks::showDiscovery) {
        closed();
        return;
    }
    // The popup may call back more than once; the platforms come once.
    auto once = std::make_shared<bool>(false);
    // std::function copies what it holds, so the flag is shared through a pointer; with a plain
    // captured bool, each copy of the callback could give the platforms once more.
    GameplayHooks::showDiscovery(typeId, [once, closed] {
        if (*once) return;
        *once = true;
        closed();
    });
}

int LootManager::buyLoot(int32_t typeId) {
    auto playing = std::dynamic_pointer_cast<StatePlaying>(state());
    return playing ? playing->buyLoot(typeId) : kNotPlaying;
}

int LootManager::StatePlaying::buyLoot(int32_t typeId) {
    User* me = Game::Me();
    if (!me) return kNotPlaying;
    // Read once, before the bought count rises, so the amount checked is the amount paid. A
    // balance equal to the price is enough. Price comes before room, so a player short of both is
    // told that it is too expensive.
    float price = me->nextCost(typeId);
    if (Coins::balance() < price) return kTooExpensive;
    PlatformManager* pm = platformManager();
    // Room is checked before any coins are taken; up to here nothing has changed, so each refusal
    // leaves the record as it was.
    if (!pm || !pm->nextEmtyPlatofmr()) {
        m->showNoSpace();
        return kNoSpace;
    }
    Gameplay::PlaySound("cashRegister");
    Helpers::Vibrate(HapticTypes::LightImpact);
    Coins::add(-static_cast<double>(price));
    ZorvaneRowPtr stats = me->loot_stats().get(typeId);
    stats->set("bought", stats->get<int32_t>("bought") + 1);
    m->createLoot(typeId, nullptr, false, buyButtonInWorld(), false);
    return kBought;
}

Loot* LootManager::createLoot(int32_t type, Platform* platform, bool instantPlacement,
                              std::optional<glm::vec3> spawnLocation, bool inCrate) {
    User* me = Game::Me();
    if (!me) return nullptr;
    ZorvaneRowPtr row = me->loots().createAutoIncrement(Value{{"type", type}, {"in_crate", inCrate}});
    PlatformManager* pm = platformManager();
    if (!platform && pm) platform = pm->nextEmtyPlatofmr();
    if (!platform) return nullptr;
    Loot* loot = build(row);
    if (!loot) {
        Debug::logError("No loot level " + std::to_string(type) + " in the game data");
        row->deleteRow();
        return nullptr;
    }
    _lootList.emplace_back(loot);
    // Matters only for a loot that flies in, since instant placement overwrites the position.
    if (spawnLocation) loot->transform().setPosition(*spawnLocation);
    // The result is not checked here: a loot left without a platform looks for another free one in
    // moveToPlatform.
    Mediator::PlaceLootOnPlatform(*loot, *platform);
    loot->moveToPlatform(instantPlacement, true, Loot::kMoveTime);
    // An occupied platform and no other free one: the loot was deleted again.
    if (loot->destroyPending() || loot->gameObject().destroyPending()) return nullptr;
    // Raised after placement, so subscribers can already ask the loot for its platform.
    onLootCreated.raise(*loot);
    return loot;
}

void LootManager::move(Loot& loot, Platform& moveTarget) {
    Mediator::PlaceLootOnPlatform(loot, moveTarget);
    loot.moveToPlatform(false, true, Loot::kMoveTime);
}

void LootManager::deleteLoot(Loot& loot) {
    // The platform is released while the loot still has its row.
    Mediator::RemoveFromPlatform(loot);
    forget(loot);
    // The row may already have left its set, so it is deleted only if the set still contains it.
    if (ZorvaneRowPtr row = loot.row(); row && row->rowSet() && row->rowSet()->indexOf(*row) >= 0) row->deleteRow();
    scene().destroy(&loot.gameObject());
}

void LootManager::dragged(Loot& loot, const std::vector<RaycastHit>& hits) {
    Ref<Loot> alive(&loot);
    // Hits are tried in order, and the first platform or trash can decides; other colliders are
    // passed over. A level 3 dropped on a level 3 merges, a 3 on a 4 swaps, and two loots of the
    // top level do not merge. A break sends the loot home.
    for (const RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        GameObject& hitObject = hit.collider->gameObject();
        Platform* p = hitObject.getComponentInParent<Platform>();
        if (p) {
            Loot* target = p->loot();
            if (!target && p->empty()) {
                move(loot, *p);
                return;
            }
            // Dropped on its own platform, on a platform whose loot is not built, or on a loot
            // that is already merging: it flies home.
            if (!target || target == &loot || target->willBeRemoved()) break;
            // A crated target is swapped even at the same level, so a shut crate never takes part
            // in a merge by dragging.
            if (target->level() != loot.level() || target->inCrate()) {
                Mediator::SwapPlatforms(loot, *target);
                Helpers::Vibrate(HapticTypes::LightImpact);
                // The swap comes first, so each loot now flies to the other's former platform;
                // only the dragged one shakes it on landing.
                loot.moveToPlatform(false, true, Loot::kMoveTime);
                target->moveToPlatform(false, false, Loot::kMoveTime);
                return;
            }
            if (loot.level() != TopLevel()) {
                merge(loot, *target);
                Helpers::Vibrate(HapticTypes::Success);
                return;
            }
            break;
        }
        if (hitObject.compareTag("trash")) {
            Helpers::Vibrate(HapticTypes::Failure);
            if (GameplayHooks::trash) GameplayHooks::trash(loot);
            else deleteLoot(loot);
            return;
        }
    }
    if (alive) loot.moveToPlatform(false, true, Loot::kMoveTime);
}

void LootManager::merge(Loot& loot, Loot& mergeTarget) {
    // There is no level above the top one to create. Dragging checks this already; the test here
    // covers direct callers.
    if (loot.level() == TopLevel()) {
        loot.moveToPlatform(false, true, Loot::kMoveTime);
        return;
    }
    Platform* targetPlatform = mergeTarget.platform();
    // Platform id and new level are kept as plain values, because both rows are deleted before the
    // new loot is made. Two loots of level 3 give 4.
    int32_t platformId = targetPlatform ? targetPlatform->id() : 0;
    int32_t newType = mergeTarget.row()->get<int32_t>("type") + 1;
    // The flags keep other drops and new hammers off the pair while the animation runs.
    loot.row()->set("will_be_removed", true);
    mergeTarget.row()->set("will_be_removed", true);
    loot.stopMoving();
    mergeTarget.stopMoving();

    GameObject* pivot = scene().createObject("Merge");
    pivot->transform().setPosition(mergeTarget.transform().position());
    Transform& a = loot.transform();
    Transform& b = mergeTarget.transform();
    // Both loots hang from the pivot and keep their place in the world, so turning the pivot
    // swings them round each other.
    a.setParent(&pivot->transform(), true);
    b.setParent(&pivot->transform(), true);

    // A join runs together with the step before it, so the whole merge takes 0.05 + 0.2 + 0.15 +
    // 0.05 = 0.45 s.
    auto s = Tweens::sequence();
    s->append(Tweens::localMove(a, {0.4f, 0.0f, 0.0f}, 0.05f));
    s->join(Tweens::localMove(b, {-0.4f, 0.0f, 0.0f}, 0.05f));
    s->append(Tweens::localRotate(pivot->transform(), {0.0f, 180.0f, 0.0f}, 0.2f, RotateMode::LocalAxisAdd)
                  ->setEase(Ease::InOutQuad));
    s->append(Tweens::localMove(a, {0.55f, 0.0f, 0.0f}, 0.15f)->setEase(Ease::OutCirc));
    s->join(Tweens::localMove(b, {-0.55f, 0.0f, 0.0f}, 0.15f)->setEase(Ease::OutCirc));
    s->append(Tweens::localMove(a, glm::vec3(0.0f), 0.05f)->setEase(Ease::InCirc));
    s->join(Tweens::localMove(b, glm::vec3(0.0f), 0.05f)->setEase(Ease::InCirc));
    ++_mergesRunning;
    // Manager, loots and pivot could each be destroyed during the animation, so the callback holds
    // Refs, and completeMerge copes with empty ones.
    Ref<LootManager> self(this);
    Ref<Loot> first(&loot), second(&mergeTarget);
    Ref<GameObject> pivotRef(pivot);
    s->appendCallback([self, first, second, platformId, newType, pivotRef] {
        if (self) self->completeMerge(first, second, platformId, newType, pivotRef);
    });
}

void LootManager::completeMerge(Ref<Loot> loot, Ref<Loot> target, int32_t platformId, int32_t newType,
                                Ref<GameObject> pivot) {
    --_mergesRunning;
    // The old loots leave their platform before the new one is created, so the target platform is
    // free for it. One that has already vanished is skipped, and the merge still goes through.
    for (Loot* l : {loot.get(), target.get()}) {
        if (!l) continue;
        forget(*l);
        Mediator::RemoveFromPlatform(*l);
        if (ZorvaneRowPtr row = l->row(); row && row->rowSet() && row->rowSet()->indexOf(*row) >= 0) row->deleteRow();
    }
    PlatformManager* pm = platformManager();
    Platform* platform = pm ? pm->getById(platformId) : nullptr;
    if (platform)
        if (GameObject* blast = Helpers::Create(ArtPaths::kBlast))
            blast->transform().setPosition(platform->transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
    for (Loot* l : {loot.get(), target.get()})
        if (l) scene().destroy(&l->gameObject());
    if (pivot) scene().destroy(pivot.get());
    // If the platform was not found, null is passed and createLoot takes the next empty one.
    Loot* made = createLoot(newType, platform, true);
    if (User* me = Game::Me()) {
        ZorvaneRowPtr merges = me->stats().get("merges");
        merges->set("c", merges->get<int32_t>("c") + 1);
    }
    // Comes last, so subscribers read a merge count that already includes this merge.
    if (made) onMerge.raise(*made);
}

void LootManager::forceLootOnPlatform1() {
    std::vector<Loot*> list = lootList();
    PlatformManager* pm = platformManager();
    if (list.empty() || !pm) return;
    Platform* first = pm->getById(1);
    // An occupied first platform is left alone. The list from lootList() has no empty entries, so
    // its front can be used directly.
    if (first && first->empty()) move(*list.front(), *first);
}

void LootManager::showNoSpace() { onNoSpace.raise(); }

}  // namespace vantrel
