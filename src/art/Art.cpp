/*
 * Gathers the entries of the art modules into one list, built on first use, and copies them into
 * the engine's registries. Templates are wrapped on the way in, so that a built object is
 * announced to the listeners before its creator receives it.
 */
#include "art/Art.h"

#include "art/ArtCatalog.h"
#include "engine/scene/GameObject.h"

namespace vantrel {

namespace {

const art::ArtCatalog& catalog() {
    static const art::ArtCatalog c = [] {
        art::ArtCatalog made;
        art::addLootArt(made);
        art::addPlatformArt(made);
        art::addPropArt(made);
        art::addEffectArt(made);
        art::addTutorialArt(made);
        art::addInterfaceArt(made);
        art::addBackgroundArt(made);
        return made;
    }();
    return c;
}

}  // namespace

Event<const std::string&, GameObject&>& onArtBuilt() {
    // kept across resets: listeners that dress art as it is built, added once at start-up
    static Event<const std::string&, GameObject&> e;
    return e;
}

void registerArt() {
    for (const auto& t : catalog().templates) {
        if (Resources::hasTemplate(t.path)) continue;
        // The lambda holds its own copies of path and builder. Listeners are looked up at build
        // time, so one added after registration still hears of later objects; a null root is
        // passed on without an event.
        Resources::registerTemplate(t.path, [path = t.path, build = t.builder](Scene& scene, Transform* parent) {
            GameObject* root = build(scene, parent);
            if (root) onArtBuilt().raise(path, *root);
            return root;
        });
    }
    for (const auto& s : catalog().sprites)
        if (!SpriteLibrary::has(s.path)) SpriteLibrary::registerSprite(s.path, s.factory);
}

std::vector<std::string> artTemplatePaths() {
    std::vector<std::string> out;
    for (const auto& t : catalog().templates) out.push_back(t.path);
    return out;
}

std::vector<std::string> artSpritePaths() {
    std::vector<std::string> out;
    for (const auto& s : catalog().sprites) out.push_back(s.path);
    return out;
}

}  // namespace vantrel
