/*
 * Builds ready-made interface pieces as small trees of objects under a parent the caller supplies.
 * Each piece starts from element, which creates the object, and place or fill then resets the
 * anchors where it must follow its parent's size. Pieces that have art ask artOr for it, so the
 * same layout also works with generated shapes, tinted where the art would have brought its own
 * colour. No state is kept here: the returned pointer is the handle for later changes, and
 * buttonLabel and setProgress depend on names and anchors set during construction.
 */
#include "ui/Widgets.h"

#include <algorithm>

#include "art/ArtPaths.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "ui/ButtonPress.h"
#include "ui/CounterLabel.h"
#include "ui/Toggle.h"

namespace vantrel::Widgets {

namespace {

// The art's sprite at `path`, or `fallback` when the art is not registered (tools, tests).
SpritePtr artOr(const std::string& path, SpritePtr fallback) {
    // Registration alone is not enough: a registered path whose load gives null also ends at the
    // fallback.
    if (!path.empty() && SpriteLibrary::has(path))
        if (SpritePtr s = SpriteLibrary::load(path)) return s;
    return fallback;
}

// Shared base of the panels, button faces and toggle tracks. It leaves raycastTarget alone, so
// callers that want touches to pass through switch it off themselves.
Image* slicedImage(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                   SpritePtr sprite, Color color) {
    RectTransform* rt = element(parent, name, position, size);
    auto* img = rt->gameObject().addComponent<Image>();
    img->sprite = std::move(sprite);
    img->type = Image::Type::Sliced;
    img->color = color;
    return img;
}

Button* captionButton(Transform* parent, const std::string& name, const std::string& caption, glm::vec2 position,
                      glm::vec2 size, const std::string& iconPath, const char* facePath, Color fallbackColor) {
    // White leaves the art's own colours untouched, while the generated pill needs the tint to
    // tell one kind of button from another.
    Image* face = slicedImage(parent, name, position, size, artOr(facePath, UISprites::pill()),
                              SpriteLibrary::has(facePath) ? Colors::white : fallbackColor);
    auto* button = face->gameObject().addComponent<Button>();
    // The grey face shows "disabled"; the tint only darkens a touch while pressed.
    button->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1.0f};
    button->colors.disabledColor = Colors::white;
    auto* press = face->gameObject().addComponent<ButtonPress>();
    // With no disabled art this is null rather than a substitute shape.
    press->disabledFace = artOr(ArtPaths::kButtonDisabled, nullptr);

    // The caption sits on the face above the button's lip; an icon takes a square on its left.
    const float lip = size.y * 0.06f;
    // With a centred pivot, a button 100 high has a lip of 6: the body is 88 high and raised by 6,
    // so it spans 12 to 100 and the whole reduction comes off the bottom. The sides lose 20 each.
    RectTransform* body = fill(element(&face->transform(), "Content"), 0.0f);
    body->anchoredPosition = {0, lip};
    body->sizeDelta = {-size.y * 0.4f, -lip * 2};
    float iconSize = 0.0f;
    if (!iconPath.empty()) {
        iconSize = size.y * 0.62f;
        Image* ic = icon(body, "Icon", iconPath, {0, 0}, {iconSize, iconSize});
        // Anchored to the body's left edge with its centre half an icon in, so the icon starts
        // flush with that edge whatever the button's width.
        place(ic->rectTransform(), {0, 0.5f}, {0, 0.5f}, {iconSize * 0.5f, 0}, {iconSize, iconSize});
    }
    Text* text = bestFitLabel(body, caption, std::min(64.0f, size.y * 0.42f), Colors::white, 20.0f);
    // buttonLabel finds the caption by this name, so the two must change together.
    text->gameObject().setName("Label");
    text->fontStyle = FontStyle::Bold;
    text->outlineColor = Colors::withAlpha(Palette::kInk, 0.55f);
    text->outlineWidth = 3.0f;
    RectTransform* trt = text->rectTransform();
    // Shifting by half of what the width loses keeps the right edge fixed. An icon of 62 moves the
    // text's left edge in by 68.2, leaving a gap of 6.2; without an icon both values are 0 and the
    // caption stays centred.
    trt->anchoredPosition = {iconSize * 0.55f, 0};
    trt->sizeDelta = {-iconSize * 1.1f, 0};
    return button;
}

}  // namespace

// The parent must not be null, as its scene and layer are read. The layer is copied so the new
// object stays on the same one as the tree it joins. Anchors keep their defaults until place or
// fill changes them.
RectTransform* element(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    Scene& scene = parent->gameObject().scene();
    GameObject* go = scene.createUIObject(name, parent);
    go->setLayer(parent->gameObject().layer());
    RectTransform* rt = go->rectTransform();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// The meaning of sizeDelta depends on the anchors: where min and max are equal it is the size
// itself, where they differ it is added to the stretch between them. The pivot is not touched, so
// set it separately when growth should have a fixed edge.
RectTransform* place(RectTransform* rt, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                     glm::vec2 sizeDelta) {
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = sizeDelta;
    return rt;
}

RectTransform* fill(RectTransform* rt, float inset) {
    // The size is reduced on both sides, hence the factor of two: an inset of 10 gives -20, or 10
    // at each edge with a centred pivot.
    return place(rt, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
}

Text* label(Transform* parent, const std::string& text, float size, Color color, TextAnchor align) {
    RectTransform* rt = fill(element(parent, "Text"));
    auto* t = rt->gameObject().addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Text covers its whole parent, so it must let touches through to the button or row beneath.
    t->raycastTarget = false;
    return t;
}

Text* bestFitLabel(Transform* parent, const std::string& text, float maxSize, Color color, float minSize) {
    Text* t = label(parent, text, maxSize, color);
    t->resizeTextForBestFit = true;
    // The limits are cut to whole numbers: a maximum of 37.8 becomes 37, though fontSize keeps the
    // fraction.
    t->resizeTextMinSize = static_cast<int>(minSize);
    t->resizeTextMaxSize = static_cast<int>(maxSize);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}

Image* icon(Transform* parent, const std::string& name, SpritePtr sprite, glm::vec2 position, glm::vec2 size) {
    RectTransform* rt = element(parent, name, position, size);
    auto* img = rt->gameObject().addComponent<Image>();
    img->sprite = std::move(sprite);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Image* icon(Transform* parent, const std::string& name, const std::string& spritePath, glm::vec2 position,
            glm::vec2 size) {
    // An empty or unregistered path draws a circle, so the icon's space is never left blank.
    return icon(parent, name, artOr(spritePath, UISprites::circle()), position, size);
}

Image* panel(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    return slicedImage(parent, name, position, size, artOr(ArtPaths::kPanel, UISprites::shadowedPanel(40, 14)),
                       Colors::white);
}

Image* insetPanel(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    bool art = SpriteLibrary::has(ArtPaths::kPanelInset);
    // The art test is repeated for the colour because artOr doesn't tell which sprite it returned.
    return slicedImage(parent, name, position, size, artOr(ArtPaths::kPanelInset, UISprites::roundedPanel(24)),
                       art ? Colors::white : Colors::hex(0xDCE7F6));
}

Image* plainPanel(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size, Color color,
                  float radius) {
    return slicedImage(parent, name, position, size, UISprites::roundedPanel(radius), color);
}

Button* primaryButton(Transform* parent, const std::string& name, const std::string& caption, glm::vec2 position,
                      glm::vec2 size, const std::string& iconPath) {
    return captionButton(parent, name, caption, position, size, iconPath, ArtPaths::kButtonPrimary,
                         Colors::hex(0x3CCB4A));
}

Button* secondaryButton(Transform* parent, const std::string& name, const std::string& caption,
                        glm::vec2 position, glm::vec2 size, const std::string& iconPath) {
    return captionButton(parent, name, caption, position, size, iconPath, ArtPaths::kButtonSecondary,
                         Colors::hex(0x3F9CFF));
}

Button* closeButton(Transform* parent, const std::string& name, float diameter) {
    RectTransform* rt = element(parent, name);
    // Tied to the parent's top right corner, with the centre 0.3 of the diameter inside. At a
    // diameter of 100 it lies 30 in from both edges, so 20 sticks out past each.
    place(rt, {1, 1}, {1, 1}, {-diameter * 0.3f, -diameter * 0.3f}, {diameter, diameter});
    auto* img = rt->gameObject().addComponent<Image>();
    bool art = SpriteLibrary::has(ArtPaths::kIconClose);
    img->sprite = artOr(ArtPaths::kIconClose, UISprites::circle());
    img->color = art ? Colors::white : Palette::kDanger;
    img->preserveAspect = true;
    // The fallback circle says nothing by itself, so it gets a letter. That text keeps label's
    // name "Text", so buttonLabel returns null for a close button.
    if (!art) label(rt, "X", diameter * 0.5f, Colors::white)->fontStyle = FontStyle::Bold;
    auto* button = rt->gameObject().addComponent<Button>();
    button->colors.pressedColor = {0.85f, 0.85f, 0.85f, 1.0f};
    rt->gameObject().addComponent<ButtonPress>()->pressedScale = 0.88f;
    return button;
}

Text* buttonLabel(Button* button) {
    if (!button) return nullptr;
    // Searches by name because a button may hold other texts; null means none is called "Label".
    for (Text* t : button->gameObject().getComponentsInChildren<Text>(true))
        if (t->gameObject().name() == "Label") return t;
    return nullptr;
}

Toggle* toggle(Transform* parent, const std::string& name, glm::vec2 position, bool on, glm::vec2 size) {
    Image* trackImage = slicedImage(parent, name, position, size, UISprites::pill(), Colors::white);
    // Leaves 8 above and below the knob, matching the 8 that Toggle keeps at each end of the
    // travel. On a 120 by 64 track the knob is 48 and travels 28 each way, stopping 8 short of the
    // edge.
    float knobSize = size.y - 16.0f;
    RectTransform* knobRect = element(&trackImage->transform(), "Knob", {0, 0}, {knobSize, knobSize});
    auto* knob = knobRect->gameObject().addComponent<Image>();
    knob->sprite = UISprites::circle();
    knob->color = Colors::white;
    // Clicks on the knob must reach the track, whose object carries the Toggle.
    knob->raycastTarget = false;
    auto* t = trackImage->gameObject().addComponentWith<Toggle>([&](Toggle& tg) {
        tg.track = trackImage;
        tg.knob = &knobRect->gameObject();
        tg.colors.pressedColor = {0.9f, 0.9f, 0.9f, 1.0f};
    });
    // Needs the track and knob assigned above, since it draws straight away; the starting value
    // raises no event and doesn't slide.
    t->setIsOnWithoutNotify(on);
    return t;
}

CounterLabel* counterLabel(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                           const std::string& iconPath) {
    Image* back = insetPanel(parent, name, position, size);
    back->raycastTarget = false;
    // The icon stands a little larger than the pill, overlapping its left end like a badge.
    float iconSize = size.y * 1.15f;
    Image* ic = icon(&back->transform(), "Icon", iconPath, {0, 0}, {iconSize, iconSize});
    // For a height of 80 the icon is 92 wide with its centre 32.2 in, so it overhangs the left end
    // by 13.8 and reaches 78.2 inside.
    place(ic->rectTransform(), {0, 0.5f}, {0, 0.5f}, {iconSize * 0.35f, 0}, {iconSize, iconSize});
    Text* text = bestFitLabel(&back->transform(), "0", size.y * 0.6f, Palette::kInk, 16.0f);
    text->gameObject().setName("Amount");
    text->fontStyle = FontStyle::Bold;
    RectTransform* trt = text->rectTransform();
    // Continuing with a height of 80, the text starts at 90.8, clear of the icon, and ends 8
    // before the right edge. The extra 16 in the width is split between the two sides.
    trt->anchoredPosition = {iconSize * 0.45f, 0};
    trt->sizeDelta = {-iconSize * 0.9f - 16.0f, 0};
    auto* counter = back->gameObject().addComponent<CounterLabel>();
    counter->text = text;
    counter->icon = ic;
    return counter;
}

// Returns the coloured disc, not the track behind it, so callers set the level through its
// fillAmount. To move or hide the whole meter, use its parent.
Image* meter(Transform* parent, const std::string& name, glm::vec2 position, float diameter, Color color,
             Color track) {
    RectTransform* back = element(parent, name, position, {diameter, diameter});
    auto* backImage = back->gameObject().addComponent<Image>();
    backImage->sprite = UISprites::circle();
    backImage->color = track;
    backImage->raycastTarget = false;
    RectTransform* fillRect = fill(element(back, "Fill"));
    auto* m = fillRect->gameObject().addComponent<Image>();
    m->sprite = UISprites::circle();
    m->color = color;
    m->type = Image::Type::Filled;
    m->fillMethod = Image::FillMethod::Vertical;
    m->fillAmount = 0.0f;
    m->raycastTarget = false;
    return m;
}

Image* progressBar(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size, Color color,
                   float value) {
    // A radius of half the height makes fully rounded ends; the bar inside uses the same radius to
    // follow them.
    Image* trackImage = plainPanel(parent, name, position, size, Colors::hex(0xE9EEF3), size.y * 0.5f);
    trackImage->raycastTarget = false;
    Image* bar = plainPanel(&trackImage->transform(), "Bar", {0, 0}, {0, 0}, color, size.y * 0.5f);
    bar->raycastTarget = false;
    // Pins the bar to the left edge at full height with no width of its own. This has to precede
    // setProgress, because place would overwrite the anchor that holds the value.
    place(bar->rectTransform(), {0, 0}, {0, 1}, {0, 0}, {0, 0});
    setProgress(bar, value);
    return bar;
}

void setProgress(Image* bar, float value) {
    if (!bar) return;
    // An empty bar hides: a sliver narrower than its rounded ends would draw as a blob.
    RectTransform* rt = bar->rectTransform();
    // The right anchor is the progress: 0.4 on a track 300 wide gives a bar of 120, and it follows
    // later resizing. This relies on a left anchor of 0 and a zero sizeDelta, as progressBar sets
    // them; a meter uses fillAmount instead. Values above 1 stop at the full track.
    rt->anchorMax.x = std::clamp(value, 0.0f, 1.0f);
    bar->setEnabled(value > 0.0f);
}

HorizontalLayoutGroup* row(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                           float spacing) {
    RectTransform* rt = element(parent, name, position, size);
    auto* g = rt->gameObject().addComponent<HorizontalLayoutGroup>();
    g->spacing = spacing;
    g->childAlignment = TextAnchor::MiddleCenter;
    // Without forced expansion, spare width is not shared out among the children, and the group
    // stays together at the centre.
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    return g;
}

VerticalLayoutGroup* column(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                            float spacing) {
    RectTransform* rt = element(parent, name, position, size);
    auto* g = rt->gameObject().addComponent<VerticalLayoutGroup>();
    g->spacing = spacing;
    // Children gather at the top, so spare height is left below them.
    g->childAlignment = TextAnchor::UpperCenter;
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    return g;
}

// Returns the content object, which is where rows belong; the view around it clips them and
// handles the dragging. The content stays stretched across the view and is sized by its fitter
// along the scrolling direction.
RectTransform* scrollList(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                          bool vertical, float spacing) {
    RectTransform* view = element(parent, name, position, size);
    auto* viewImage = view->gameObject().addComponent<Image>();  // catches drags between rows
    // Fully transparent, since the image is there to receive touches and not to be seen.
    viewImage->color = Colors::withAlpha(Colors::white, 0.0f);
    view->gameObject().addComponent<RectMask>();
    auto* scroll = view->gameObject().addComponent<ScrollRect>();
    RectTransform* content = element(view, "Content");
    HorizontalOrVerticalLayoutGroup* group = nullptr;
    auto* fitter = content->gameObject().addComponent<ContentSizeFitter>();
    if (vertical) {
        place(content, {0, 1}, {1, 1}, {0, 0}, {0, 0});
        // With the pivot on the top edge, added rows extend the list downward and the first one
        // stays put.
        content->pivot = {0.5f, 1};
        group = content->gameObject().addComponent<VerticalLayoutGroup>();
        group->childAlignment = TextAnchor::UpperCenter;
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    } else {
        place(content, {0, 0}, {0, 1}, {0, 0}, {0, 0});
        // The same idea turned sideways: the left edge is fixed and the list grows to the right.
        content->pivot = {0, 0.5f};
        group = content->gameObject().addComponent<HorizontalLayoutGroup>();
        group->childAlignment = TextAnchor::MiddleLeft;
        fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    }
    group->spacing = spacing;
    // Padding equal to the spacing gives the ends the same gap as there is between items.
    group->padding = {spacing, spacing, spacing, spacing};
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    scroll->content = &content->gameObject();
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    scroll->scrollSensitivity = 25;
    return content;
}

Popup popupFrame(Transform* parent, const std::string& name, const std::string& title, glm::vec2 size) {
    Popup p;
    // Covers the whole parent, so the dimming and the touch blocking reach everything behind the
    // card.
    p.root = fill(element(parent, name));
    auto* dim = p.root->gameObject().addComponent<Image>();  // a raycast target: touches stop here
    dim->color = Palette::kDim;
    p.frame = panel(p.root, "Frame", {0, 0}, size);
    Transform* frame = &p.frame->transform();
    // The title ribbon rides on the card's top edge.
    const float ribbonHeight = 130.0f;
    Image* ribbon = plainPanel(frame, "Title", {0, 0}, {0, 0}, Palette::kNight, 40.0f);
    ribbon->raycastTarget = false;
    // The ribbon's centre is 26 below the card's top, so 39 of its 130 stand above the edge and 91
    // hang inside. Its width leaves 120 of the card free up to the cap: a card of 800 gets 680,
    // one of 1000 gets 720.
    place(ribbon->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -ribbonHeight * 0.2f},
          {std::min(size.x - 120.0f, 720.0f), ribbonHeight});
    p.title = bestFitLabel(&ribbon->transform(), title, 64.0f, Colors::white, 24.0f);
    p.title->fontStyle = FontStyle::Bold;
    p.title->rectTransform()->sizeDelta = {-60, -20};
    // Keeps 40 free at the sides and bottom, and 144 at the top, which clears the ribbon's 91. On
    // a card 1000 high the content is 816 high and runs from 40 to 856.
    p.content = place(element(frame, "Content"), {0, 0}, {1, 1}, {0, -ribbonHeight * 0.4f},
                      {-80.0f, -ribbonHeight * 0.8f - 80.0f});
    p.close = closeButton(frame);
    return p;
}

}  // namespace vantrel::Widgets
