#pragma once
// Ready white sprites for interface images, tinted by the image's colour:
//   UISprites::roundedPanel(24)     a rounded rectangle sliced on its corners (any size)
//   UISprites::pill()               fully rounded ends, for buttons
//   UISprites::circle()             a disc
// Each is made once per radius and shared.

#include "engine/paint/Sprite.h"

namespace vantrel {

class UISprites {
public:
    // Corner radius in canvas units (sprite pixels at 100 per unit).
    static SpritePtr roundedPanel(float radius = 24.0f);
    // A panel with a soft drop shadow under it: the rectangle covers the shadow too.
    static SpritePtr shadowedPanel(float radius = 24.0f, float shadow = 10.0f);
    static SpritePtr pill();
    static SpritePtr circle();
};

}  // namespace vantrel
