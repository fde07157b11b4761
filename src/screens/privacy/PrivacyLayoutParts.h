#pragma once
// Pieces both privacy screens are built from: the card, the body text and the row of links to
// the two pages.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "ui/Widgets.h"

namespace vantrel {

class Scene;
class Transform;

namespace PrivacyLayoutParts {

// The root `name` stretched over `parent` with a popup card of `size` titled `title`.
Widgets::Popup card(Scene& scene, Transform* parent, const std::string& name, const std::string& title,
                    glm::vec2 size);
// A wrapped paragraph across the content, its centre `y` units below the content's top.
Text* paragraph(RectTransform* content, const std::string& name, const std::string& text, float y, float height,
                float fontSize, Color color = Widgets::Palette::kInk);
// "Privacy Policy" and "Terms of Service" side by side, centred `y` units above the content's
// bottom; the taps go to the two handlers.
void pageLinks(RectTransform* content, float y, std::function<void()> privacyPolicy,
               std::function<void()> termsOfService);

}  // namespace PrivacyLayoutParts
}  // namespace vantrel
