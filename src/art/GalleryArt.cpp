/*
 * Lays out the art in rows under one "ArtGallery" object, so that it can be looked at in a single
 * view. layOutArtGallery() hands one Grid to the row functions in turn; each places its pieces
 * relative to the grid's top and then moves top down, so the order of the calls is the order on
 * screen. When all rows stand, the children are shifted to centre the whole on the root. Pieces
 * are fetched by path, so the art has to be registered first.
 */
#include "art/GalleryArt.h"

#include <string>
#include <vector>

#include "art/ArtObjects.h"
#include "art/ArtPaths.h"
#include "art/EffectLifetime.h"
#include "art/LootLooks.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Resources.h"
#include "engine/text/TextMesh.h"

namespace vantrel {

namespace {

constexpr int kColumns = 8;
constexpr float kCell = 1.4f;

struct Grid {
    Scene& scene;
    Transform* root;
    float top = 0.0f;  // y of the current row's centre

    // Columns are centred on x = 0: column 0 lies at (0 - 3.5) * 1.4 = -4.9 and column 7 at 4.9.
    // Fractions fall between columns, and rowOffset is a distance downward in units, not a number
    // of rows.
    glm::vec3 at(float column, float rowOffset = 0.0f) const {
        return {(column - (kColumns - 1) / 2.0f) * kCell, top - rowOffset, 0.0f};
    }
    void nextRow(float height = kCell) { top -= height; }

    // Returns null when the template gives no object, so callers check before they touch the
    // result.
    GameObject* place(const std::string& templatePath, glm::vec3 position) {
        GameObject* g = Resources::instantiate(templatePath, root);
        if (g) g->transform().setLocalPosition(position);
        return g;
    }
    SpriteRenderer* sprite(const std::string& path, glm::vec3 position, float scale = 1.0f) {
        return art::addSpriteChild(scene, *root, path, path, position, scale);
    }
    TextMesh* text(const std::string& s, glm::vec3 position, float size, Color color = Colors::white) {
        GameObject* g = scene.createObject("label " + s, root);
        g->transform().setLocalPosition(position);
        auto* t = g->addComponent<TextMesh>();
        t->text = s;
        t->fontSize = size;
        t->color = color;
        t->outlineColor = Colors::hex(0x26305A);
        t->outlineWidth = size * 0.12f;
        return t;
    }
};

// Accepts the result of place() as it is: a missing platform, label or text is passed over
// silently.
void setUpgrade(GameObject* platform, const std::string& text) {
    if (!platform) return;
    if (Transform* label = platform->transform().find("shaker/upgrade"))
        if (auto* t = label->gameObject().getComponent<TextMesh>()) t->text = text;
}

// Effects in the gallery repeat forever instead of cleaning up after one play.
void loopEffect(Scene& scene, GameObject* effect) {
    if (!effect) return;
    // Without this component nothing in the effect can destroy it between plays.
    if (auto* lifetime = effect->getComponent<EffectLifetime>()) scene.destroy(lifetime);
    for (ParticleSystem* ps : effect->getComponentsInChildren<ParticleSystem>(true)) {
        ps->looping = true;
        // Longer than the longest particle life of the blast (0.8) and the poof (0.9), so one
        // burst has faded before the next begins.
        ps->duration = 1.5f;
        // Needed for the payout sparkle, whose emission is off when it is built.
        ps->emission.enabled = true;
        ps->play(false);
    }
}

void lootRows(Grid& g) {
    for (int level = 1; level <= art::kLootLevels; ++level) {
        int i = level - 1;
        // Level 12 has i = 11, which gives column 3 in the second row.
        g.place(ArtPaths::loot(level), g.at(static_cast<float>(i % kColumns), kCell * static_cast<float>(i / kColumns)));
    }
    // With 32 levels this is 4 * 1.4 + 0.3 = 5.9. The division counts full rows only, so a number
    // of levels that is not a multiple of kColumns needs one row more here.
    g.nextRow(kCell * (art::kLootLevels / kColumns) + 0.3f);
}

void platformRow(Grid& g) {
    GameObject* empty = g.place(ArtPaths::kPlatformOrdinary, g.at(0));
    setUpgrade(empty, "");
    // Things standing on a platform are siblings of it in the grid, raised by 0.3 and set apart in
    // depth by z = -1.
    g.place(ArtPaths::loot(3), g.at(1) + glm::vec3(0, 0.3f, -1));
    setUpgrade(g.place(ArtPaths::kPlatformOrdinary, g.at(1)), "3");
    GameObject* grass = g.place(ArtPaths::kPlatformGrass, g.at(2));
    setUpgrade(grass, "12");
    if (grass)
        if (Transform* sparkle = grass->transform().find("payoutParticles")) loopEffect(g.scene, &sparkle->gameObject());
    g.place(ArtPaths::loot(12), g.at(2) + glm::vec3(0, 0.3f, -1));
    if (GameObject* hammer = g.place(ArtPaths::kHammer, g.at(2) + glm::vec3(-0.4f, -0.7f, -2)))
        hammer->transform().setLocalEulerAngles({0, 45, 0});
    setUpgrade(g.place(ArtPaths::kPlatformGrass, g.at(3)), "?");
    g.place(ArtPaths::kCrate, g.at(3) + glm::vec3(0, 0.3f, -1));
    g.place(ArtPaths::kPlatformBasicUI, g.at(4));
    g.place(ArtPaths::kPlatformPayingUI, g.at(5));
    loopEffect(g.scene, g.place(ArtPaths::kBlast, g.at(6) + glm::vec3(0, 0.2f, -1)));
    loopEffect(g.scene, g.place(ArtPaths::kPoof, g.at(7) + glm::vec3(0, 0.2f, -1)));
    g.nextRow(kCell * 1.1f);
}

void iconRows(Grid& g) {
    const std::vector<std::string> icons{
        ArtPaths::kIconSoundOn, ArtPaths::kIconSoundOff, ArtPaths::kIconMusicOn, ArtPaths::kIconMusicOff,
        ArtPaths::kIconVibrateOn, ArtPaths::kIconVibrateOff,
        ArtPaths::kIconSettings, ArtPaths::kIconClose, ArtPaths::kIconCoin, ArtPaths::kShoppingCart,
        ArtPaths::kIconTrash, ArtPaths::kIconVideo, ArtPaths::kIconGift, ArtPaths::kIconLock,
        ArtPaths::kIconPlus, ArtPaths::kAppIcon};
    for (size_t i = 0; i < icons.size(); ++i) {
        float scale = icons[i] == ArtPaths::kAppIcon ? 0.42f : 0.8f;
        g.sprite(icons[i], g.at(static_cast<float>(i % kColumns), kCell * 0.8f * static_cast<float>(i / kColumns)), scale);
    }
    GameObject* rising = g.place(ArtPaths::kRisingText, g.at(7, kCell * 0.8f) + glm::vec3(-0.2f, 0, -1));
    if (rising)
        if (auto* t = rising->getComponent<TextMesh>()) t->text = "+125";
    // The two icon rows are 0.8 of a cell apart and take 1.6 cells; the remainder is a small gap.
    g.nextRow(kCell * 1.65f);
}

void widgetRow(Grid& g) {
    auto sliced = [&](const std::string& path, glm::vec3 at, glm::vec2 size) {
        SpriteRenderer* r = g.sprite(path, at);
        // Sliced drawing stretches the middle and keeps the corners, so the sprites can take the
        // sizes given below.
        r->drawMode = SpriteRenderer::DrawMode::Sliced;
        r->size = size;
        return r;
    };
    // Buttons stand two columns apart, 2.8 units, so a width of 2.4 leaves a gap of 0.4.
    sliced(ArtPaths::kButtonPrimary, g.at(0.5f), {2.4f, 1.0f});
    g.text("BUY", g.at(0.5f) + glm::vec3(0, 0.05f, -0.1f), 0.36f);
    sliced(ArtPaths::kButtonSecondary, g.at(2.5f), {2.4f, 1.0f});
    g.text("SHOP", g.at(2.5f) + glm::vec3(0, 0.05f, -0.1f), 0.36f);
    sliced(ArtPaths::kButtonDisabled, g.at(4.5f), {2.4f, 1.0f});
    g.text("WAIT", g.at(4.5f) + glm::vec3(0, 0.05f, -0.1f), 0.36f);
    sliced(ArtPaths::kPanel, g.at(6.5f, 0.2f), {2.6f, 1.6f});
    sliced(ArtPaths::kPanelInset, g.at(6.5f, 0.3f), {2.0f, 0.7f});
    // The text has the same colour as the default outline, which would only thicken the letters,
    // so the outline is switched off.
    g.text("Panel", g.at(6.5f, -0.3f) + glm::vec3(0, 0, -0.1f), 0.3f, Colors::hex(0x26305A))->outlineWidth = 0;
    g.nextRow(kCell * 1.3f);
}

void tutorialAndBackgroundRow(Grid& g) {
    g.sprite("tutorial/hand_point", g.at(0, -0.5f), 0.7f);
    g.sprite("tutorial/hand_press", g.at(1, -0.5f), 0.7f);
    SpriteRenderer* ghost = g.sprite(ArtPaths::loot(1), g.at(2, 0.3f));
    ghost->color = Colors::withAlpha(Colors::white, 0.75f);
    const char* backgrounds[] = {ArtPaths::kBackgroundMeadow, ArtPaths::kBackgroundSunset, ArtPaths::kBackgroundNight};
    // Centres fall on columns 3.6, 5.2 and 6.8, which is 2.24 units apart.
    for (int i = 0; i < 3; ++i) g.sprite(backgrounds[i], g.at(3.6f + 1.6f * static_cast<float>(i), 0.6f), 0.14f);
    g.nextRow(kCell * 2.2f);
}

}  // namespace

Bounds layOutArtGallery(Scene& scene, Transform* parent) {
    GameObject* root = scene.createObject("ArtGallery", parent);
    Grid g{scene, &root->transform()};
    lootRows(g);
    platformRow(g);
    iconRows(g);
    widgetRow(g);
    tutorialAndBackgroundRow(g);
    float height = -g.top;
    // The first row's centre is at y = 0, so the content reaches from kCell / 2 down to kCell / 2
    // - height. Raising it by height / 2 - kCell / 2 puts its middle on the root: a height of
    // 14.65 gives a shift of 6.625. Moving the direct children is enough, as deeper objects follow
    // their parents.
    for (Transform* c : root->transform().children())
        c->setLocalPosition(c->localPosition() + glm::vec3(0, height / 2 - kCell / 2, 0));
    glm::vec3 size{kColumns * kCell, height, 1.0f};
    glm::vec3 origin = root->transform().position();
    return Bounds(origin, size);
}

}  // namespace vantrel
