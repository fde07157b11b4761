/*
 * Builds shared parts from Widgets: card makes the root and its popup frame, and paragraph and
 * pageLinks fill a content rectangle the caller passes in. Nothing is kept between calls.
 */
#include "screens/privacy/PrivacyLayoutParts.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"

namespace vantrel::PrivacyLayoutParts {

namespace W = Widgets;

Widgets::Popup card(Scene& scene, Transform* parent, const std::string& name, const std::string& title,
                    glm::vec2 size) {
    GameObject* root = scene.createUIObject(name, parent);
    // Takes the parent's layer so both are drawn alike; without a parent it uses 5, the value of
    // PopupParts::kUILayer.
    root->setLayer(parent ? parent->gameObject().layer() : 5);
    W::fill(root->rectTransform());
    return W::popupFrame(root->rectTransform(), "Popup", title, size);
}

Text* paragraph(RectTransform* content, const std::string& name, const std::string& text, float y, float height,
                float fontSize, Color color) {
    // Anchored to both sides of the top edge, so the width follows the content less 20 units, and
    // a larger `y` moves it down.
    RectTransform* box = W::place(W::element(content, name), {0, 1}, {1, 1}, {0, -y}, {-20, height});
    Text* t = W::label(box, text, fontSize, color);
    t->lineSpacing = 1.15f;
    // A longer translation shrinks to its box rather than losing its last lines.
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = static_cast<int>(fontSize);
    // A size of 40 may shrink to 24; fractions are cut, so 34 gives 20.
    t->resizeTextMinSize = static_cast<int>(fontSize * 0.6f);
    return t;
}

void pageLinks(RectTransform* content, float y, std::function<void()> privacyPolicy,
               std::function<void()> termsOfService) {
    RectTransform* links = W::place(W::element(content, "Links"), {0, 0}, {1, 0}, {0, y}, {0, 120});
    // Two 400 wide buttons at -215 and 215 leave 30 units between them.
    Button* pp = W::secondaryButton(links, "PrivacyPolicyButton", Localization::Get("privacy.policy"), {-215, 0}, {400, 120});
    Button* tos = W::secondaryButton(links, "TermsButton", Localization::Get("privacy.terms"), {215, 0}, {400, 120});
    // The same size of caption on both, whatever each would fit alone.
    for (Button* b : {pp, tos})
        if (Text* caption = W::buttonLabel(b)) caption->resizeTextMaxSize = 40;
    pp->onClick += std::move(privacyPolicy);
    tos->onClick += std::move(termsOfService);
}

}  // namespace vantrel::PrivacyLayoutParts
