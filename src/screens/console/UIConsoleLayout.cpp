// The layout of "UIConsole": a dark translucent card over the top half of the screen with a
// small header and the log text, left aligned. Nothing on it catches touches.

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "screens/console/UIConsole.h"
#include "screens/notices/PopupParts.h"

namespace vantrel {

namespace {

constexpr float kMargin = 16;
constexpr float kPadding = 28;
constexpr float kHeader = 56;

GameObject* build(Scene& scene, Transform* parent) {
    GameObject* root = scene.createUIObject(UIConsole::kTemplate, parent);
    root->setLayer(PopupParts::kUILayer);
    RectTransform* rt = root->rectTransform();
    // The anchors span the full width and the upper half of the parent. With stretched anchors
    // sizeDelta is added to that area, so -32 in each direction leaves a margin of 16 on every
    // side.
    rt->anchorMin = {0.0f, 0.5f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->sizeDelta = {-2 * kMargin, -2 * kMargin};
    auto* group = root->addComponent<CanvasGroup>();
    group->interactable = false;
    // Set on the root's group, so it covers the header and the log text as well as the card.
    group->blocksRaycasts = false;
    auto* card = root->addComponent<Image>();
    card->sprite = UISprites::roundedPanel(24);
    card->type = Image::Type::Sliced;
    card->color = Colors::withAlpha(Colors::hex(0x0A0E1E), 0.86f);
    card->raycastTarget = false;

    GameObject* header = scene.createUIObject("Header", &root->transform());
    header->setLayer(PopupParts::kUILayer);
    RectTransform* ht = header->rectTransform();
    ht->anchorMin = {0.0f, 1.0f};
    ht->anchorMax = {1.0f, 1.0f};
    // Hung from its top edge: the header starts 14 below the card's top and, being 56 high, ends
    // at 70.
    ht->pivot = {0.5f, 1.0f};
    ht->sizeDelta = {-2 * kPadding, kHeader};
    ht->anchoredPosition = {0, -kPadding * 0.5f};
    auto* title = header->addComponent<Text>();
    title->text = "Console";
    title->fontSize = 34;
    title->fontStyle = FontStyle::Bold;
    title->color = Colors::hex(0x8FB8FF);
    title->alignment = TextAnchor::MiddleLeft;
    title->raycastTarget = false;

    GameObject* body = scene.createUIObject("Text", &root->transform());
    body->setLayer(PopupParts::kUILayer);
    RectTransform* bt = body->rectTransform();
    bt->anchorMin = {0.0f, 0.0f};
    bt->anchorMax = {1.0f, 1.0f};
    // The height shrinks by 2 * 28 + 56 = 112, and the shift of 28 down splits that into 84 above
    // and 28 below. The text thus starts 14 under the header; a change to kHeader or kPadding
    // moves both together.
    bt->sizeDelta = {-2 * kPadding, -(2 * kPadding + kHeader)};
    bt->anchoredPosition = {0, -kHeader * 0.5f};
    auto* text = body->addComponent<Text>();
    text->fontSize = 27;
    text->fontStyle = FontStyle::Mono;
    text->color = Colors::hex(0xE6EAF4);
    text->alignment = TextAnchor::UpperLeft;
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    // What doesn't fit is cut at the bottom, which costs the oldest lines because the newest come
    // first.
    text->verticalOverflow = VerticalWrapMode::Truncate;
    // Messages are shown as they were logged, angle brackets and all.
    text->supportRichText = false;
    text->raycastTarget = false;

    // Added last, once the text it points to exists.
    root->addComponentWith<UIConsole>([text](UIConsole& console) { console._text = text; });
    return root;
}

}  // namespace

// A member defined here because build() is local to this file.
void UIConsole::registerLayout() { Resources::registerTemplate(kTemplate, build); }

}  // namespace vantrel
