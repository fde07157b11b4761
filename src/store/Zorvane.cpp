#include "store/Zorvane.h"

#include <vector>

#include "core/Game.h"
#include "engine/base/ResetRegistry.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kZorvaneResets = ResetRegistry::add("Zorvane", [] {
    Zorvane::ResetStatics();
});
namespace {
EventHandle sWriteAllHandle;
}

void Zorvane::boot() {
    if (sBooted) return;
    // Without a hub (tools, bare tests) there is no game clock to save on; the next Get tries again.
    if (!Game::Singleton()) return;
    sBooted = true;
    sWriteAllHandle = Game::onWriteAll().add([] { WriteAll(); });
    scheduleSaveAll();
}

void Zorvane::scheduleSaveAll() {
    Game* hub = Game::Singleton();
    if (!hub) return;
    const unsigned generation = sGeneration;
    hub->DelayedCallback(
        [generation] {
            if (generation == sGeneration) SaveAll();
        },
        AutosaveInterval);
}

void Zorvane::SaveAll() {
    // Scheduled first, so that nothing a write does can end the cycle.
    scheduleSaveAll();
    WriteAll();
}

void Zorvane::WriteAll() {
    for (auto& [key, object] : sOpenObjects) object->writeToFile();
}

void Zorvane::Release(ZorvaneObject& zorvaneObject) {
    std::shared_ptr<ZorvaneObject> keep;
    auto it = sOpenObjects.find(zorvaneObject.className() + "_" + zorvaneObject.id());
    if (it != sOpenObjects.end() && it->second.get() == &zorvaneObject) {
        keep = it->second;
        sOpenObjects.erase(it);
    }
    zorvaneObject.writeToFile();
}

void Zorvane::ReleaseAll() {
    std::vector<std::shared_ptr<ZorvaneObject>> open;
    for (auto& [key, object] : sOpenObjects) open.push_back(object);
    for (auto& object : open) Release(*object);
}

void Zorvane::ResetStatics() {
    sOpenObjects.clear();
    sBooted = false;
    ++sGeneration;
    Game::onWriteAll().remove(sWriteAllHandle);
    sWriteAllHandle = {};
}

std::shared_ptr<ZorvaneObject> Zorvane::find(const std::string& key) {
    auto it = sOpenObjects.find(key);
    return it == sOpenObjects.end() ? nullptr : it->second;
}

void Zorvane::add(const std::string& key, std::shared_ptr<ZorvaneObject> object) {
    sOpenObjects[key] = std::move(object);
}

}  // namespace vantrel
