/*
 * Builds a demonstration screen: drawn templates in a grid in the upper part of the view and a
 * sheet of interface widgets in the lower part. buildGallery lays out the play field first,
 * because that step yields both the size that frameCamera fits into view and the names of
 * interface templates that buildWidgets prints. Most motion comes from endless tweens started
 * while building. Callbacks outlive the functions that create them, so they hold Ref handles or
 * shared state instead of plain pointers to the widgets they change.
 */
#include "app/Gallery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/MainScene.h"
#include "art/ArtPaths.h"
#include "engine/Engine.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/paint/Painter.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceTweens.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "ui/CounterLabel.h"
#include "ui/Widgets.h"

namespace vantrel {

namespace {

constexpr float kCell = 1.7f;          // world units per grid cell
// columnsFor and frameCamera both work from this pair, so the grid is shaped for the same band
// that the camera puts it in: 0.92 - 0.47 = 0.45 of the screen height.
constexpr float kWorldTop = 0.92f;     // the play field's share of the screen, from the bottom
constexpr float kWorldBottom = 0.47f;

// Columns that make cells of the play field as large as they can be.
int columnsFor(int count) {
    glm::vec2 screen = glm::vec2(Engine::instance().screenSize());
    // On a 540x960 screen the band is 432 high, an aspect of 1.25. Nine cells give sqrt(9 * 1.25)
    // = 3.35, rounded up to 4 columns, which makes 3 rows.
    float regionAspect = screen.x / (screen.y * (kWorldTop - kWorldBottom));
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) * regionAspect)));
    // The lower bound also covers tiny counts: two cells would ask for 2 columns and get 3.
    return std::clamp(cols, 3, 12);
}

// Shapes shown when no art is registered, so the gallery always has a play field.
SpritePtr demoShape(int i) {
    // kept across resets: pictures made once from pure recipes
    static std::vector<SpritePtr> shapes;
    // Filled on the first call and reused afterwards.
    if (shapes.empty()) {
        const uint32_t colors[] = {0xFF6B6B, 0xFFB347, 0xFFE066, 0x7BD389, 0x4ECDC4, 0x5B8DEF, 0xA66CFF, 0xFF8FD8};
        for (int k = 0; k < 8; ++k) {
            Color c = Colors::hex(colors[k]);
            // k and c are captured by value, so the recipe can be drawn after this loop has ended.
            shapes.push_back(Sprite::fromRecipe({160, 160}, [k, c](Painter& p) {
                Path body;
                // Four outlines over eight colours: shapes 1 and 5 are both hexagons, but differ
                // in colour and number.
                switch (k % 4) {
                    case 0: body = Path::roundedPolygon(Path::regularPoints({80, 84}, 66, 6), 12); break;
                    case 1: body = Path::roundedPolygon(Path::starPoints({80, 82}, 72, 36, 5), 8); break;
                    case 2: body = Path::circle({80, 82}, 64); break;
                    default: body = Path::roundedRect(20, 22, 120, 120, 26); break;
                }
                Color dark{c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, 1};
                // Moves each channel 45% of the way to white, so it cannot pass 1: 0.2 becomes 0.2
                // + 0.8 * 0.45 = 0.56. The dark tone above scales the same channel to 0.11.
                Color light{c.r + (1 - c.r) * 0.45f, c.g + (1 - c.g) * 0.45f, c.b + (1 - c.b) * 0.45f, 1};
                p.shadow(body, Colors::withAlpha(Colors::black, 0.3f), {4, -6}, 8);
                p.fill(body, Paint::linear({40, 150}, {120, 20}, light, c));
                p.fill(Path::ellipse({62, 118}, {26, 12}), Colors::withAlpha(Colors::white, 0.35f));
                p.outline(body, dark, 5);
                p.text(std::to_string(k + 1), {80, 80}, 64, Colors::white, {0.5f, 0.5f}, FontStyle::Bold, 5, dark);
            }));
        }
    }
    // An index past the end wraps around, so 8 gives the first shape again.
    return shapes[static_cast<size_t>(i) % shapes.size()];
}

Bounds renderBounds(GameObject& go) {
    // Starts as a box without size at the object's position, which is also the answer for an
    // object with no renderer.
    Bounds b(go.transform().position(), glm::vec3(0.0f));
    bool first = true;
    for (Renderer* r : go.getComponentsInChildren<Renderer>()) {
        // The first renderer replaces the starting box instead of extending it; otherwise a
        // drawing that lies away from its object's origin would be measured too large.
        if (first) b = r->bounds();
        else b.encapsulate(r->bounds());
        first = false;
    }
    return b;
}

// The bob starts from the current local position, so the object must be in its final place before
// this is called. Periods run from 1.1 to 1.38 seconds by index, which keeps neighbours from
// moving in step.
void animate(Transform& t, int index) {
    glm::vec3 p = t.localPosition();
    Tweens::localMoveY(t, p.y + 0.12f, 1.1f + 0.07f * (index % 5))
        ->setEase(Ease::InOutSine)
        ->setLoops(-1, LoopType::Yoyo);
    if (index % 3 == 1)  // a turn about the vertical axis reads as a horizontal squash
        Tweens::localRotate(t, {0, 360, 0}, 2.4f, RotateMode::FastBeyond360)
            ->setEase(Ease::InOutQuad)
            ->setLoops(-1, LoopType::Restart);
}

TextMesh* worldLabel(Scene& scene, Transform* parent, const std::string& text, glm::vec3 pos) {
    GameObject* go = scene.createObject("Label", parent);
    go->transform().setLocalPosition(pos);
    auto* tm = go->addComponent<TextMesh>();
    tm->text = text;
    tm->fontSize = 0.26f;
    tm->color = Colors::white;
    tm->outlineColor = Colors::withAlpha(Colors::hex(0x123A5A), 0.9f);
    tm->outlineWidth = 0.018f;
    return tm;
}

GameObject* fountain(Scene& scene, Transform* parent, glm::vec3 pos) {
    GameObject* go = scene.createObject("Fountain", parent);
    go->transform().setLocalPosition(pos);
    go->addComponentWith<ParticleSystem>([](ParticleSystem& ps) {
        ps.startLifetime = {0.9f, 1.4f};
        ps.startSpeed = {2.4f, 3.2f};
        ps.startSize = {0.12f, 0.26f};
        ps.startColor = Colors::hex(0xFFE066);
        ps.startColor2 = Colors::hex(0xFF7AB6);
        ps.gravityModifier = 0.45f;
        // After the opening burst of 25, lifetimes of 0.9 to 1.4 seconds at this rate keep between
        // 36 and 56 particles alive.
        ps.emission.rateOverTime = 40;
        ps.emission.bursts = {{0.0f, 25}};
        ps.shape.shape = ParticleSystem::Shape::Cone;
        ps.shape.angle = 18;
        ps.shape.radius = 0.1f;
        ps.sizeOverLifetime = {true, ParticleCurve(1.0f, 0.3f)};
        ps.colorOverLifetime = {true, ParticleGradient::fadeOut(0.7f)};
    });
    return go;
}

// The grid of templates (or demo shapes) on the play field; returns its size in world units.
glm::vec2 buildPlayField(Scene& scene, Transform* root, std::vector<std::string>& uiTemplates) {
    // The label holds the whole template path; it is cut to its last part when the cell is laid
    // out.
    struct Cell {
        GameObject* object;
        std::string label;
    };
    std::vector<Cell> cells;
    for (const std::string& path : Resources::templatePaths()) {
        GameObject* go = Resources::instantiate(path, root);
        // A path that yields no object is passed over and takes up no cell.
        if (!go) continue;
        if (go->rectTransform()) {  // interface templates are listed, not laid out
            uiTemplates.push_back(path);
            // The object was made only to learn its kind. It has to go at once so that it does not
            // stay under the play field's root.
            scene.destroyImmediate(go);
            continue;
        }
        cells.push_back({go, path});
    }
    // Interface templates do not count here: with nothing but those registered, the demo shapes
    // still fill the field.
    if (cells.empty())
        for (int i = 0; i < 8; ++i) {
            GameObject* go = scene.createObject("Demo " + std::to_string(i + 1), root);
            go->addComponent<SpriteRenderer>()->sprite = demoShape(i);
            cells.push_back({go, "demo " + std::to_string(i + 1)});
        }
    // Added in every case, so the list is not empty and the grid has at least one row.
    cells.push_back({fountain(scene, root, {0, 0, 0}), "particles"});

    const int columns = columnsFor(static_cast<int>(cells.size()));
    // Rounds up, so a partly filled last row counts: nine cells in 4 columns give (9 + 3) / 4 = 3.
    int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    glm::vec2 size{columns * kCell, rows * kCell};
    for (size_t i = 0; i < cells.size(); ++i) {
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        // The grid is centred on the root, with row 0 at the top. For 4 columns and 3 rows the
        // size is 6.8 by 5.1, and the first cell's centre lies at (-2.55, 1.7).
        glm::vec3 centre{(col + 0.5f) * kCell - size.x * 0.5f, size.y * 0.5f - (row + 0.5f) * kCell, 0};
        // The holder stays still while the object inside it is scaled and animated. The label
        // hangs on the holder, so it does not bob or turn along.
        GameObject* holder = scene.createObject("Cell " + std::to_string(i + 1), root);
        holder->transform().setLocalPosition(centre);
        GameObject* go = cells[i].object;
        go->transform().setParent(&holder->transform(), false);
        go->transform().setLocalPosition({0, 0.12f, 0});
        // Fit the template's drawing into the cell.
        Bounds b = renderBounds(*go);
        // The longer side decides the scale. The floor of 0.01 stands in for an object that draws
        // nothing, and the test below then leaves it unscaled instead of blowing it up.
        float extent = std::max({b.size().x, b.size().y, 0.01f});
        if (extent > 0.02f && go->getComponent<ParticleSystem>() == nullptr) {
            // The target is 1.7 * 0.72 = 1.224 units, so a drawing 2.448 units across is halved.
            // The factor multiplies the template's own scale, which keeps its proportions.
            float s = (kCell * 0.72f) / extent;
            go->transform().setLocalScale(go->transform().localScale() * s);
            // Measured again because scaling works from the object's origin, which need not be the
            // middle of its drawing. The shift brings that middle to 0.12 above the cell's centre
            // and leaves the depth alone.
            Bounds fitted = renderBounds(*go);
            glm::vec3 shift = fitted.center - holder->transform().transformPoint({0, 0.12f, 0});
            go->transform().setPosition(go->transform().position() - glm::vec3(shift.x, shift.y, 0));
        } else if (go->getComponent<ParticleSystem>()) {
            // Particles are not fitted to the cell; their source is set low in it, which leaves
            // room for them to rise.
            go->transform().setLocalPosition({0, -0.55f, 0});
        }
        // Runs after the fitting, since the tween takes the position found now as its start.
        animate(go->transform(), static_cast<int>(i));
        // The last part of the path names it well enough ("loot/12" -> "12").
        std::string label = cells[i].label.substr(cells[i].label.rfind('/') + 1);
        // A name of 14 letters stays whole; one of 15 keeps its first 13 and gets the ellipsis, so
        // neighbouring labels do not run into each other.
        if (label.size() > 14) label = label.substr(0, 13) + "…";
        worldLabel(scene, &holder->transform(), label, {0, -kCell * 0.44f, -0.1f});
    }
    return size;
}

// Frames the play field in the upper part of the screen.
void frameCamera(Camera& cam, glm::vec2 field) {
    glm::vec2 screen = glm::vec2(Engine::instance().screenSize());
    float aspect = screen.x / screen.y;
    float share = kWorldTop - kWorldBottom;
    // Of the two sizes the larger wins, so the field fits both ways with 8% to spare. A field of
    // 6.8 by 5.1 at 540x960 needs 6.12 for its height and 6.53 for its width, so 6.53 is used.
    float size = std::max(field.y * 1.08f / (2.0f * share), field.x * 1.08f / (2.0f * aspect));
    cam.orthographicSize = size;
    float centreAt = (kWorldTop + kWorldBottom) * 0.5f;  // of the screen height
    // Lowering the camera lifts the field on screen. The band's middle is at 0.695 of the height,
    // so with size 6.53 the camera goes down by 0.195 * 2 * 6.53, about 2.55 units.
    cam.transform().setPosition({0, -(centreAt - 0.5f) * 2.0f * size, -10});
}

// A popup made with the kit's frame, opened by the gallery's "Popup" button.
void openPopup(Transform* root) {
    Widgets::Popup p = Widgets::popupFrame(root, "UIGalleryPopup", "A popup", {900, 900});
    Widgets::label(p.content, "Popups have a title, a close button and a dimmed backdrop that keeps touches "
                              "off the screen behind them.", 44, Widgets::Palette::kInk, TextAnchor::UpperCenter)
        ->rectTransform()->sizeDelta = {-40, -300};
    Button* ok = Widgets::primaryButton(p.content, "OkButton", "Got it", {0, -250}, {420, 150});
    // Both buttons share one close function. The Ref lets a second click, after the popup is gone,
    // pass without effect.
    Ref<GameObject> popup = &p.root->gameObject();
    auto close = [popup] {
        if (popup) popup->scene().destroy(popup.get());
    };
    ok->onClick += close;
    p.close->onClick += close;
}

void buildWidgets(Canvas& canvas, const std::vector<std::string>& uiTemplates) {
    Transform* root = &canvas.transform();
    // The title bar, with the coin counter the taps fill.
    Image* top = Widgets::plainPanel(root, "TopBar", {0, 0}, {0, 0}, Colors::hex(0x1D3557), 36);
    // The anchors span the full width, so the negative size is an inset: the bar is 60 narrower
    // than the canvas.
    Widgets::place(top->rectTransform(), {0, 1}, {1, 1}, {0, -80}, {-60, 120});
    Text* title = Widgets::label(&top->transform(), "<b>Vantrel</b>  <color=#FFD166>gallery</color>", 56,
                                 Colors::white, TextAnchor::MiddleLeft);
    title->rectTransform()->sizeDelta = {-60, 0};
    CounterLabel* coins = Widgets::counterLabel(&top->transform(), "Coins", {0, 0}, {300, 80});
    Widgets::place(coins->gameObject().rectTransform(), {1, 0.5f}, {1, 0.5f}, {-180, 0}, {300, 80});

    // The widget sheet.
    Image* sheet = Widgets::panel(root, "Widgets", {0, 0}, {0, 0});
    Widgets::place(sheet->rectTransform(), {0, 0}, {1, 0}, {0, 390}, {-60, 740});
    Transform* s = &sheet->transform();

    // Buttons: counting coins (with a sound), disabled, one that fades a group, one that opens a popup.
    Transform* buttons = &Widgets::row(s, "Buttons", {0, 270}, {960, 120}, 20)->transform();
    // The four widths and three gaps fill the row exactly: 290 + 250 + 180 + 180 + 3 * 20 = 960. A
    // wider button needs a narrower neighbour.
    Button* tap = Widgets::primaryButton(buttons, "TapButton", "Tap me", {0, 0}, {290, 120}, ArtPaths::kIconCoin);
    Button* off = Widgets::primaryButton(buttons, "DisabledButton", "Disabled", {0, 0}, {250, 120});
    off->interactable = false;
    Button* fade = Widgets::secondaryButton(buttons, "FadeButton", "Fade", {0, 0}, {180, 120});
    Button* pop = Widgets::secondaryButton(buttons, "PopupButton", "Popup", {0, 0}, {180, 120});
    pop->onClick += [root] { openPopup(root); };
    auto* audio = tap->gameObject().addComponent<AudioSource>();
    audio->setClip(AudioClip::load("button1"));
    // Shared with the click handler, which keeps the count alive after this function returns. Each
    // tap adds 125, so the third one shows 375.
    auto taps = std::make_shared<int>(0);
    Ref<CounterLabel> coinsRef = coins;
    Ref<AudioSource> audioRef = audio;
    tap->onClick += [taps, coinsRef, audioRef] {
        *taps += 125;
        if (coinsRef) coinsRef->setValue(*taps);
        // Without a clip the tap is silent but still counts.
        if (audioRef && audioRef->clip()) audioRef->play();
    };

    // Rich text and a progress bar in a group that the fade button dims.
    RectTransform* group = Widgets::place(Widgets::element(s, "Group"), {0, 0.5f}, {1, 0.5f}, {0, 90}, {-80, 150});
    auto* cg = group->gameObject().addComponent<CanvasGroup>();
    Ref<CanvasGroup> cgRef = cg;
    fade->onClick += [cgRef] {
        // The direction follows the alpha at the moment of the click, not a stored state: above
        // 0.6 the group dims to 0.25, otherwise it returns to 1. A click halfway through a fade,
        // at 0.5, therefore brightens it.
        if (cgRef) Tweens::fade([cgRef] { return cgRef ? cgRef->alpha : 0.0f; },
                                [cgRef](float a) { if (cgRef) cgRef->alpha = a; },
                                cgRef->alpha > 0.6f ? 0.25f : 1.0f, 0.3f, cgRef.get());
    };
    Widgets::label(group, "<b>Rich</b> text: <color=#E63946>red</color>, <size=56>big</size>, <color=#457B9D><b>bold blue</b></color>",
                   40, Colors::hex(0x333333), TextAnchor::UpperCenter);
    Image* bar = Widgets::progressBar(group, "ProgressTrack", {0, 0}, {0, 0}, Widgets::Palette::kGood, 0.1f);
    // progressBar hands back the moving fill, so the track that has to be placed is its parent.
    Widgets::place(bar->transform().parent()->gameObject().rectTransform(), {0, 0}, {1, 0}, {0, 30}, {-40, 44});
    Ref<Image> barRef = bar;
    Tweens::value(0.1f, 1.0f, 2.2f, [barRef](float v) { Widgets::setProgress(barRef.get(), v); }, bar)
        ->setEase(Ease::InOutSine)
        ->setLoops(-1, LoopType::Yoyo);

    // A row: a meter filled from the bottom, a label that shrinks its text to fit its box
    // (best fit), and a toggle.
    HorizontalLayoutGroup* extras = Widgets::row(s, "Extras", {0, -60}, {940, 100});
    Image* meter = Widgets::meter(&extras->transform(), "MeterBack", {0, 0}, 90, Colors::hex(0xFFB703));
    Ref<Image> meterRef = meter;
    // Restarts from empty after 1.6 seconds, unlike the progress bar above, which runs back and
    // forth.
    Tweens::value(0.0f, 1.0f, 1.6f, [meterRef](float v) { if (meterRef) meterRef->fillAmount = v; }, meter)
        ->setLoops(-1, LoopType::Restart);
    Image* fitBox = Widgets::plainPanel(&extras->transform(), "BestFitBox", {0, 0}, {560, 90}, Colors::hex(0x1D3557), 24);
    Widgets::bestFitLabel(&fitBox->transform(), "Best fit shrinks a long line to its box", 60, Colors::white)
        ->rectTransform()->sizeDelta = {-30, -20};
    Widgets::toggle(&extras->transform(), "Toggle", {0, 0}, true);

    // A masked scroll view of chips laid out by a row sized by its content.
    Image* view = Widgets::insetPanel(s, "ScrollView", {0, 0}, {0, 0});
    Widgets::place(view->rectTransform(), {0, 0}, {1, 0}, {0, 150}, {-120, 170});
    RectTransform* content = Widgets::scrollList(&view->transform(), "Chips", {0, 0}, {0, 0}, false);
    // scrollList returns the content; its parent is stretched over the inset panel, while the
    // content itself stays free to be wider than that.
    Widgets::fill(content->parent()->gameObject().rectTransform());
    const uint32_t chipColors[] = {0xEF476F, 0xFFD166, 0x06D6A0, 0x118AB2, 0x8338EC, 0xFB5607, 0x3A86FF, 0xFF006E};
    // Twelve chips of 150 take 1800 units before any spacing, far more than the 960 of the button
    // row, so there is something to scroll. Colours repeat after eight: chip 9 looks like chip 1.
    for (int i = 0; i < 12; ++i) {
        Image* chip = Widgets::plainPanel(content, "Chip " + std::to_string(i + 1), {0, 0}, {150, 130},
                                          Colors::hex(chipColors[i % 8]), 26);
        Widgets::label(&chip->transform(), std::to_string(i + 1), 52, Colors::white)->fontStyle = FontStyle::Bold;
    }

    // A grid of small badges, one of them pulsing.
    RectTransform* badges = Widgets::place(Widgets::element(root, "BadgeRow"), {0.5f, 0}, {0.5f, 0}, {0, 830}, {980, 110});
    auto* g = badges->gameObject().addComponent<GridLayoutGroup>();
    // Seven badges of 100 with six gaps of 24 take 844 of the 980 units, so they fit in the single
    // row fixed below.
    g->cellSize = {100, 100};
    g->spacing = {24, 0};
    g->childAlignment = TextAnchor::MiddleCenter;
    g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    g->constraintCount = 1;
    for (int i = 0; i < 7; ++i) {
        Image* b = Widgets::icon(badges, "Badge " + std::to_string(i + 1), UISprites::circle(), {0, 0}, {100, 100});
        // Starts three colours further on than the chips and wraps, so the sixth badge takes the
        // first chip's colour.
        b->color = Colors::hex(chipColors[(i + 3) % 8]);
        Widgets::label(&b->transform(), std::string(1, static_cast<char>('A' + i)), 48, Colors::white)->fontStyle =
            FontStyle::Bold;
        if (i == 3)
            Tweens::scale(b->transform(), 1.18f, 0.6f)->setEase(Ease::InOutSine)->setLoops(-1, LoopType::Yoyo);
    }

    if (!uiTemplates.empty()) {
        std::string names = "Interface templates: ";
        // The comma goes before every name but the first, which leaves none at the end.
        for (size_t i = 0; i < uiTemplates.size(); ++i) names += (i ? ", " : "") + uiTemplates[i];
        Text* t = Widgets::label(s, names, 26, Colors::hex(0x5C677D), TextAnchor::LowerCenter);
        t->rectTransform()->sizeDelta = {-60, -24};
    }
}

}  // namespace

void buildGallery(Scene& scene) {
    // In gallery mode buildMainScene returns before it makes the presentation, so the camera and
    // the canvas are made here; a scene that already has a camera is used as it is.
    if (!scene.find("Main Camera")) buildMainScenePresentation(scene);
    GameObject* camGo = scene.find("Main Camera");
    GameObject* canvasGo = scene.find("Canvas");
    GameObject* root = scene.createObject("Gallery");
    std::vector<std::string> uiTemplates;
    // Has to run before the two steps below: it returns the field's size for the camera and fills
    // uiTemplates for the widget sheet.
    glm::vec2 field = buildPlayField(scene, &root->transform(), uiTemplates);
    if (camGo)
        if (auto* cam = camGo->getComponent<Camera>()) frameCamera(*cam, field);
    // Without a canvas the widgets are left out and the play field still shows; a missing camera
    // likewise skips just the framing.
    if (canvasGo)
        if (auto* canvas = canvasGo->getComponent<Canvas>()) buildWidgets(*canvas, uiTemplates);
}

}  // namespace vantrel
