/*
 * Assembles the first-start tutorial as a queue of steps that run one after another, each starting
 * when the one before hands over. Build() only appends steps; Play() starts them. The camera and
 * the user are looked up while building, not when a step is reached, so both must be ready before
 * Build() is called.
 */
#include "tutorial/FirstStartTutorial.h"

#include <memory>

#include "art/SceneNames.h"
#include "core/Game.h"
#include "store/User.h"
#include "tutorial/CallStaticMethod.h"
#include "tutorial/DragonatorWorld.h"
#include "tutorial/Sleep.h"
#include "tutorial/Tapigator3D.h"
#include "tutorial/TapigatorButton.h"
#include "tutorial/TutorialHelpers.h"
#include "tutorial/WaitForBool.h"
#include "tutorial/WaitForML.h"
#include "ui/SceneHelpers.h"
#include "zml/ZorvaneML.h"

namespace vantrel::FirstStartTutorial {

namespace {

constexpr const char* kPointer = "Pointer";
// Holds once the `total` of row "3" is 1 or more: 0 keeps waiting, 1 or 5 passes.
constexpr const char* kHadLevel3 =
    R"([{"type":"cell","rowSet":"loot_stats","rowKey":"3","column":"total","operator":">=","target":1}])";
constexpr const char* kHadLevel4 =
    R"([{"type":"cell","rowSet":"loot_stats","rowKey":"4","column":"total","operator":">=","target":1}])";

// Waits for an expression, and then for no discovery popup to be open.
void addWaitForLevel(TutorialQueue& q, const char* ml) {
    q.addStep(std::make_shared<WaitForML>(ZorvaneML::Make(ml, Game::Me())));
    // The pause puts a moment between reaching the level and the first popup check.
    q.addStep(std::make_shared<Sleep>(0.1f));
    q.addStep(std::make_shared<WaitForBool>(TutorialHelpers::NoDiscovery));
}

}  // namespace

TutorialQueuePtr Build() {
    Camera* main = CameraFinder::Main();
    auto q = std::make_shared<TutorialQueue>();
    q->addStep(std::make_shared<Sleep>(0.25f));
    q->addStep(std::make_shared<TapigatorButton>(kPointer, SceneNames::kCoinContainer, true, 2));
    q->addStep(std::make_shared<Sleep>(0.25f));
    // The ghost slides from Platform 2 to Platform 1, both seen through the same camera, until
    // MadeMerge holds.
    q->addStep(std::make_shared<DragonatorWorld>(kPointer, "Platform 2", main, "Platform 1", main, "Ghost1",
                                                 std::make_shared<WaitForBool>(TutorialHelpers::MadeMerge), true,
                                                 1.0f));
    q->addStep(std::make_shared<Sleep>(1.0f));
    q->addStep(std::make_shared<CallStaticMethod>(TutorialHelpers::ForceCrate));
    addWaitForLevel(*q, kHadLevel3);
    q->addStep(std::make_shared<Sleep>(1.0f));
    q->addStep(std::make_shared<CallStaticMethod>(TutorialHelpers::MakeSureCoinOnPlatform1));
    // The 10 counts collider hits, so fewer taps are enough if the platform has several colliders
    // on the ray.
    q->addStep(std::make_shared<Tapigator3D>(kPointer, "Platform 1", main, true, 10));
    addWaitForLevel(*q, kHadLevel4);
    q->addStep(std::make_shared<CallStaticMethod>(TutorialHelpers::ShowReminder));
    q->addStep(std::make_shared<CallStaticMethod>(TutorialHelpers::LogComplete));
    return q;
}

void Play() { Build()->play(nullptr); }

}  // namespace vantrel::FirstStartTutorial
