/*
 * Paints the two kinds of platform tile and builds the objects that show them. The registration at
 * the end ties both together: templates name their tile sprite by a string that must match the one
 * registered there. The kind is passed from registration into the painter and the builders, where
 * it selects colours, surface details and effects. Positions in the builders are in world units,
 * those in the painters in pixels.
 */
#include "art/PlatformArt.h"

#include "art/ArtCatalog.h"
#include "art/ArtObjects.h"
#include "art/ArtPaths.h"
#include "art/ArtStyle.h"
#include "art/EffectArt.h"
#include "art/SceneNames.h"
#include "engine/physics/Collider.h"
#include "engine/text/TextMesh.h"

namespace vantrel::art {

namespace {

void paintStones(Painter& p, const Tones& top) {
    struct Stone {
        float x, y, w, h;
    };
    // Two rows of three with gaps of 4 across: the upper row covers x 18 to 58, 62 to 100 and 104
    // to 142. All stones stay within the top face.
    static const Stone kStones[] = {{18, 96, 40, 34}, {62, 100, 38, 30}, {104, 94, 38, 36},
                                    {18, 48, 30, 42}, {52, 48, 46, 44}, {102, 48, 40, 40}};
    for (const Stone& s : kStones) {
        Path stone = Path::roundedRect(s.x, s.y, s.w, s.h, 9);
        // A copy shifted 1 right and 2 down, painted before its stone, leaves a thin shade along
        // the lower and right edges.
        p.fill(Path::roundedRect(s.x + 1, s.y - 2, s.w, s.h, 9), Colors::withAlpha(top.ink, 0.28f));
        p.fill(stone, Paint::linear({s.x, s.y + s.h}, {s.x + s.w, s.y}, tint(top.base, 0.28f), top.base));
    }
}

void paintMeadow(Painter& p, const Tones& top) {
    p.fill(Path::ellipse({62, 100}, {46, 24}), Colors::withAlpha(tint(top.light, 0.25f), 0.35f));
    auto tuft = [&](glm::vec2 at) {
        for (int i = -1; i <= 1; ++i) {
            float x = at.x + 4.5f * static_cast<float>(i);
            // Blades are 5 wide at the foot and 4.5 apart, so they join into one tuft. The middle
            // tip rises 9, the outer two 6.5, and these lean outwards by 1.5.
            p.fillPolygon({{x - 2.5f, at.y}, {x + 2.5f, at.y}, {x + 1.5f * static_cast<float>(i), at.y + 9 - std::abs(i) * 2.5f}},
                          top.dark);
        }
    };
    for (glm::vec2 at : {glm::vec2{30, 112}, glm::vec2{122, 120}, glm::vec2{96, 62}, glm::vec2{44, 64}}) tuft(at);
    auto flower = [&](glm::vec2 c, Color petal) {
        for (int i = 0; i < 5; ++i) {
            // Five petals 72 degrees apart; the added 90 points the first one straight up.
            float a = glm::radians(72.0f * static_cast<float>(i) + 90.0f);
            p.fillCircle(c + 4.2f * glm::vec2(std::cos(a), std::sin(a)), 3.3f, petal);
        }
        p.fillCircle(c, 2.6f, Colors::hex(0xFFC928));
    };
    flower({128, 78}, Colors::white);
    flower({26, 86}, Colors::hex(0xFFB3D0));
    flower({74, 128}, Colors::white);
}

// Ten circles 15 wide at steps of 14, from x 17 to 143, overlap by 1 and form an unbroken row of
// scallops. They reach down to y 30.5, past the lower edge of the top face at 36, so the grass
// seems to hang over the soil.
Path grassFringe() {
    Path f;
    for (int i = 0; i < 10; ++i) f.add(Path::circle({17.0f + 14.0f * static_cast<float>(i), 38.0f}, 7.5f));
    return f;
}

GameObject* buildPlatform(Scene& scene, Transform* parent, TileKind kind) {
    GameObject* root = scene.createObject("Platform", parent);
    auto* box = root->addComponent<BoxCollider>();
    // Matches the whole tile canvas, 1.25 by about 1.17 units, with a depth of 0.4.
    box->size = {kTileWidth / kTilePixelsPerUnit, kTileHeight / kTilePixelsPerUnit, 0.4f};
    // Tile and label hang on the shaker, while the payout effects below hang on the root, so
    // shaking the one does not move the other.
    GameObject* shaker = scene.createObject(SceneNames::kShaker, &root->transform());
    addSpriteChild(scene, shaker->transform(), "tile", kind == TileKind::Grass ? "platforms/grass" : "platforms/stone");
    GameObject* label = scene.createObject(SceneNames::kUpgrade, &shaker->transform());
    // Places the label on the painted plaque: 0.385 units are about 49 pixels, which down from the
    // canvas centre at 75 gives y 26, within the plaque's 15 to 34. Move both together.
    label->transform().setLocalPosition({0.0f, -0.385f, -0.05f});
    auto* text = label->addComponent<TextMesh>();
    text->fontSize = 0.2f;
    text->fontStyle = FontStyle::Bold;
    text->color = Colors::white;
    text->outlineColor = Colors::hex(0x2A2F45);
    text->outlineWidth = 0.03f;
    text->anchor = TextAnchor::MiddleCenter;
    addPayoutBlast(scene, root->transform());
    if (kind == TileKind::Grass) addPayoutSparkle(scene, root->transform());
    // Must follow the creation of the children so that the whole tree gets the layer.
    setLayerTree(*root, kPlatformLayer);
    return root;
}

// A picture for display: it has no collider, label or payout effects and does not set the platform
// layer.
GameObject* buildPlatformPicture(Scene& scene, Transform* parent, TileKind kind) {
    GameObject* root = scene.createObject(kind == TileKind::Grass ? "PayingPlatform" : "BasicPlatform", parent);
    GameObject* model = scene.createObject(SceneNames::kModel, &root->transform());
    model->transform().setLocalScale(glm::vec3(0.8f));
    addSpriteChild(scene, model->transform(), "tile", kind == TileKind::Grass ? "platforms/grass" : "platforms/stone");
    addSpriteChild(scene, model->transform(), "badge", kind == TileKind::Grass ? ArtPaths::kIconCoin : ArtPaths::kIconPlus,
                   {0.46f, 0.4f, -0.01f}, 0.42f);
    return root;
}

}  // namespace

void paintTile(Painter& p, TileKind kind) {
    bool grass = kind == TileKind::Grass;
    Tones top = tonesOf(Colors::hex(grass ? 0x6CD13F : 0xB7C2D1));
    Tones side = tonesOf(Colors::hex(grass ? 0xAE6E3A : 0x7F8CA3));
    Color ink = grass ? Colors::hex(0x3D2712) : Colors::hex(0x394254);
    // The side spans y 12 to 68 and the top face 36 to 140. The face is painted later and covers
    // the overlap, leaving 24 pixels of front edge in view.
    Path sidePath = Path::roundedRect(8, 12, 144, 56, 24);
    Path topPath = Path::roundedRect(8, 36, 144, 104, 26);
    Path all = sidePath;
    all.add(topPath);
    p.shadow(all, Colors::withAlpha(Colors::black, 0.32f), {3, -5}, 6);
    p.fill(sidePath, Paint::linear({0, 40}, {0, 12}, side.base, side.dark));
    if (grass) {
        // Each pebble packs x, y and its half height; the half width is 1.3 times as much.
        for (glm::vec3 s : {glm::vec3{30, 22, 4}, glm::vec3{118, 20, 3.5f}, glm::vec3{138, 27, 2.5f}, glm::vec3{20, 29, 2.5f}})
            p.fill(Path::ellipse({s.x, s.y}, {s.z * 1.3f, s.z}), Colors::withAlpha(side.dark, 0.9f));
    } else {
        for (float x : {34.0f, 126.0f}) p.fillRect(x, 14, 3, 20, Colors::withAlpha(side.ink, 0.35f));
    }
    p.fill(topPath, Paint::linear({8, 140}, {152, 36}, {{0, tint(top.light, 0.1f)}, {0.55f, top.base}, {1, top.dark}}));
    if (grass) {
        paintMeadow(p, top);
        p.fill(grassFringe(), top.dark);
        // Joins the separate scallops to the meadow with a straight band just above them.
        p.fill(Path::roundedRect(12, 40, 136, 10, 5), top.dark);
    } else {
        paintStones(p, top);
    }
    p.stroke(Path::roundedRect(13, 41, 134, 94, 22), Colors::withAlpha(Colors::white, 0.28f), 2.5f);
    // The plaque the level label sits on.
    Path plaque = Path::roundedRect(54, 15, 52, 19, 9.5f);
    p.fill(plaque, Colors::withAlpha(ink, 0.5f));
    p.outline(all, ink, 4);
}

void addPlatformArt(ArtCatalog& catalog) {
    // Makes a sprite maker for one kind, captured by value since both lambdas are used after this
    // call returns.
    auto tile = [](TileKind kind) {
        return [kind] {
            return Sprite::fromRecipe({kTileWidth, kTileHeight}, [kind](Painter& p) { paintTile(p, kind); }, {0.5f, 0.5f},
                                      kTilePixelsPerUnit);
        };
    };
    catalog.addSprite("platforms/stone", tile(TileKind::Stone));
    catalog.addSprite("platforms/grass", tile(TileKind::Grass));
    catalog.addTemplate(ArtPaths::kPlatformOrdinary,
                        [](Scene& s, Transform* parent) { return buildPlatform(s, parent, TileKind::Stone); });
    catalog.addTemplate(ArtPaths::kPlatformGrass,
                        [](Scene& s, Transform* parent) { return buildPlatform(s, parent, TileKind::Grass); });
    catalog.addTemplate(ArtPaths::kPlatformBasicUI,
                        [](Scene& s, Transform* parent) { return buildPlatformPicture(s, parent, TileKind::Stone); });
    catalog.addTemplate(ArtPaths::kPlatformPayingUI,
                        [](Scene& s, Transform* parent) { return buildPlatformPicture(s, parent, TileKind::Grass); });
}

}  // namespace vantrel::art
