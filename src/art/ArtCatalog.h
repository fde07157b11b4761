#pragma once
// The list the art modules fill: every template builder and sprite factory with its resource
// path, in the order the modules add them. registerArt() hands the list to the engine's
// registries; the gallery and the tests read it back.

#include <string>
#include <vector>

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Resources.h"

namespace vantrel::art {

struct ArtCatalog {
    struct TemplateEntry {
        std::string path;
        Resources::Builder builder;
    };
    struct SpriteEntry {
        std::string path;
        SpriteLibrary::Factory factory;
    };
    std::vector<TemplateEntry> templates;
    std::vector<SpriteEntry> sprites;

    void addTemplate(std::string path, Resources::Builder builder) {
        templates.push_back({std::move(path), std::move(builder)});
    }
    void addSprite(std::string path, SpriteLibrary::Factory factory) {
        sprites.push_back({std::move(path), std::move(factory)});
    }
};

// Each module adds its own pieces.
void addLootArt(ArtCatalog& catalog);
void addPlatformArt(ArtCatalog& catalog);
void addPropArt(ArtCatalog& catalog);
void addEffectArt(ArtCatalog& catalog);
void addTutorialArt(ArtCatalog& catalog);
void addInterfaceArt(ArtCatalog& catalog);
void addBackgroundArt(ArtCatalog& catalog);

}  // namespace vantrel::art
