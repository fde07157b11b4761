/*
 * Builds polling waits out of one-shot delayed callbacks: WhenFound and Until test at once and,
 * while the test fails, hand themselves to After for another try. Nothing blocks in between.
 * Without a hub After drops the callback, so the wait ends there and its continuation does not
 * run.
 */
#include "tutorial/TutorialWaits.h"

#include <memory>

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace vantrel::TutorialWaits {

void After(float seconds, std::function<void()> then) {
    Game* hub = Game::Singleton();
    if (!hub) {
        // Without the hub there is no game clock: the tutorial cannot play at all.
        Debug::logError("Tutorial: no Game hub to wait on");
        return;
    }
    hub->DelayedCallback(std::move(then), seconds);
}

void WhenFound(std::vector<std::string> names, std::function<void(const std::vector<GameObject*>&)> then) {
    Scene& scene = Engine::instance().scene();
    // Each try looks up every name afresh, so no object pointer is kept across the delay.
    std::vector<GameObject*> found;
    for (const std::string& name : names)
        if (GameObject* g = scene.find(name)) found.push_back(g);
    if (found.size() == names.size()) {
        then(found);
        return;
    }
    // The lambda is mutable so that it can move its captures on into the next try.
    After(kRetry, [names = std::move(names), then = std::move(then)]() mutable {
        WhenFound(std::move(names), std::move(then));
    });
}

void Until(std::function<bool()> condition, std::function<void()> then) {
    if (condition()) {
        then();
        return;
    }
    After(kRetry, [condition = std::move(condition), then = std::move(then)]() mutable {
        Until(std::move(condition), std::move(then));
    });
}

}  // namespace vantrel::TutorialWaits
