/*
 * Gives tutorial steps small queries and actions on the running game, callable directly or looked
 * up by name. Find wraps each plain function into the one signature that WaitForBool holds: a JSON
 * value in, a JSON value out. The functions that go through Game do nothing, or answer false, when
 * the object they need is missing.
 */
#include "tutorial/TutorialHelpers.h"

#include <map>

#include "core/Game.h"
#include "gameplay/CrateManager.h"
#include "gameplay/LootManager.h"
#include "online/BigData.h"
#include "screens/notices/UIDiscovery.h"
#include "screens/notices/UIReminder.h"
#include "store/User.h"

namespace vantrel {

bool TutorialHelpers::MadeMerge() {
    User* me = Game::Me();
    ZorvaneRowPtr merges = me ? me->stats().findByKey("merges") : nullptr;
    return merges && merges->get<int32_t>("c") > 0;
}

void TutorialHelpers::ForceCrate() {
    if (auto* crates = Game::Get<CrateManager>()) crates->forceDrop();
}

bool TutorialHelpers::NoDiscovery() { return UIDiscovery::OpenCount() == 0; }

void TutorialHelpers::ShowReminder() { UIReminder::Make(); }

void TutorialHelpers::LogComplete() { BigData::LogEvent("TutorialComplete"); }

void TutorialHelpers::MakeSureCoinOnPlatform1() {
    if (auto* loot = Game::Get<LootManager>()) loot->forceLootOnPlatform1();
}

TutorialHelpers::Function TutorialHelpers::Find(const std::string& name) {
    // Both wrappers ignore the step's parameters. An action answers an empty Value, which
    // WaitForBool::evalute does not take as true.
    auto condition = [](bool (*f)()) { return [f](const Value&) { return Value(f()); }; };
    auto action = [](void (*f)()) {
        return [f](const Value&) {
            f();
            return Value();
        };
    };
    // Built once, on the first call; a helper without a row here cannot be found by name.
    static const std::map<std::string, Function> table = {
        {"MadeMerge", condition(MadeMerge)},
        {"NoDiscovery", condition(NoDiscovery)},
        {"ForceCrate", action(ForceCrate)},
        {"ShowReminder", action(ShowReminder)},
        {"LogComplete", action(LogComplete)},
        {"MakeSureCoinOnPlatform1", action(MakeSureCoinOnPlatform1)},
    };
    auto it = table.find(name);
    return it == table.end() ? Function() : it->second;
}

}  // namespace vantrel
