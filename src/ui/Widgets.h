#pragma once
// The widget kit every screen and popup builds with: the house's buttons, panels, labels,
// toggles, counters and popup frames, made in one call each and placed in canvas units of the
// 1080 x 1920 reference screen. Every element takes its parent's layer, so a widget made under
// a canvas object is seen by that canvas's camera.
//
//   RectTransform* box = Widgets::element(parent, "Box", {0, 300}, {600, 200});  // centred
//   Widgets::place(box, {0, 1}, {1, 1}, {0, -80}, {-60, 120});                   // re-anchored
//   Button* buy = Widgets::primaryButton(parent, "Buy", "Buy", {0, -400}, {420, 150}, ArtPaths::kIconCoin);
//   buy->onClick += [this] { tapBuy(); };
//   Widgets::Popup p = Widgets::popupFrame(canvasTransform, "UIShop", "Shop", {960, 1300});
//   p.close->onClick += [this] { hide(); };                                     // fill p.content
//
// Buttons press down visibly (ButtonPress) and show the grey face while not interactable.
// Texts are never raycast targets, so a label never steals a touch from its button.

#include <string>

#include <glm/glm.hpp>

#include "engine/paint/Color.h"
#include "engine/paint/Sprite.h"
#include "engine/text/TextLayout.h"

namespace vantrel {

class Button;
class CounterLabel;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Text;
class Toggle;
class Transform;
class VerticalLayoutGroup;

namespace Widgets {

// The house colours, for texts and plain panels.
namespace Palette {
inline const Color kInk = Colors::hex(0x26305A);        // dark text on light panels
inline const Color kMuted = Colors::hex(0x5C677D);      // secondary text
inline const Color kPaper = Colors::hex(0xF4F7FB);      // light plain panels
inline const Color kNight = Colors::hex(0x1D3557);      // dark bars
inline const Color kAccent = Colors::hex(0xFFD166);     // gold highlights
inline const Color kGood = Colors::hex(0x06D6A0);       // progress, success
inline const Color kDanger = Colors::hex(0xFF4D5E);     // close, warnings
inline const Color kDim = Colors::withAlpha(Colors::black, 0.55f);  // behind popups
}  // namespace Palette

// A new interface element under `parent`, anchored at the parent's centre.
RectTransform* element(Transform* parent, const std::string& name, glm::vec2 position = {0, 0},
                       glm::vec2 size = {100, 100});
// Sets anchors, anchored position and size delta at once; returns `rt`.
RectTransform* place(RectTransform* rt, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                     glm::vec2 sizeDelta);
// Stretches `rt` over its parent, `inset` units in from every edge; returns `rt`.
RectTransform* fill(RectTransform* rt, float inset = 0.0f);

// A text filling `parent` (rich text on).
Text* label(Transform* parent, const std::string& text, float size, Color color = Palette::kInk,
            TextAnchor align = TextAnchor::MiddleCenter);
// A one-line text that shrinks from `maxSize` down to `minSize` to fit its box.
Text* bestFitLabel(Transform* parent, const std::string& text, float maxSize, Color color = Palette::kInk,
                   float minSize = 12.0f);

// A picture: the sprite at its rectangle (aspect kept).
Image* icon(Transform* parent, const std::string& name, SpritePtr sprite, glm::vec2 position, glm::vec2 size);
Image* icon(Transform* parent, const std::string& name, const std::string& spritePath, glm::vec2 position,
            glm::vec2 size);

// The raised white card of the art ("ui/panel"), sliced to any size.
Image* panel(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size);
// The sunken well ("ui/panel_inset"), for lists and counters on a card.
Image* insetPanel(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size);
// A flat rounded rectangle of one colour.
Image* plainPanel(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size, Color color,
                  float radius = 28.0f);

// The green call-to-action and the blue second choice: a caption, and an icon left of it when
// `iconPath` names a sprite. The caption is the child "Label" (a best-fit Text).
Button* primaryButton(Transform* parent, const std::string& name, const std::string& caption, glm::vec2 position,
                      glm::vec2 size, const std::string& iconPath = "");
Button* secondaryButton(Transform* parent, const std::string& name, const std::string& caption,
                        glm::vec2 position, glm::vec2 size, const std::string& iconPath = "");
// A round red button with a cross, at the top-right corner of `parent`, overlapping its edge.
Button* closeButton(Transform* parent, const std::string& name = "CloseButton", float diameter = 120.0f);
// The caption of a button made here, or null.
Text* buttonLabel(Button* button);

// An on/off switch; raises Toggle::onValueChanged when the player flips it.
Toggle* toggle(Transform* parent, const std::string& name, glm::vec2 position, bool on,
               glm::vec2 size = {170, 90});

// An amount with an icon on its left (the coin unless told otherwise), on an inset pill.
CounterLabel* counterLabel(Transform* parent, const std::string& name, glm::vec2 position,
                           glm::vec2 size = {360, 100}, const std::string& iconPath = "ui/icon_coin");

// A round meter filled from the bottom by Image::fillAmount (0..1).
Image* meter(Transform* parent, const std::string& name, glm::vec2 position, float diameter, Color color,
             Color track = Colors::hex(0xE9EEF3));
// A horizontal bar on a track; returns the bar, whose fraction setProgress changes.
Image* progressBar(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size, Color color,
                   float value = 0.0f);
void setProgress(Image* bar, float value);

// Children laid out side by side or one under another, `spacing` apart, each keeping its size.
HorizontalLayoutGroup* row(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                           float spacing = 24.0f);
VerticalLayoutGroup* column(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                            float spacing = 24.0f);
// A masked view that scrolls its content along one axis; returns the content, which grows with
// the rows or columns laid out in it (a layout group sized by its children).
RectTransform* scrollList(Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                          bool vertical = true, float spacing = 18.0f);

// A popup: a dimming blocker over the whole parent (it takes the touches behind the popup), a
// card of `size` in its middle with a title ribbon and a close button, and the content area
// inside the card under the title.
struct Popup {
    RectTransform* root = nullptr;     // the blocker, named `name`
    Image* frame = nullptr;            // the card
    Text* title = nullptr;
    RectTransform* content = nullptr;  // fill this
    Button* close = nullptr;
};
Popup popupFrame(Transform* parent, const std::string& name, const std::string& title, glm::vec2 size);

}  // namespace Widgets
}  // namespace vantrel
