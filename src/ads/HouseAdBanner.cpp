/*
 * Builds the banner as a strip on its own canvas, with the strip and its Play button wired to the
 * same tap handler. Open copies the promotion into the component before build runs, because build
 * reads the name and poster from that copy and later taps read the link.
 */
#include "ads/HouseAdBanner.h"

#include "ads/HouseAdWidgets.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "gamedata/Localization.h"

namespace vantrel {

namespace W = HouseAdWidgets;

HouseAdBanner* HouseAdBanner::Open(const HousePromo& promo) {
    // Order 31000 keeps the strip under the full-screen ad, whose canvas has 32000 on the same
    // layer.
    GameObject* root = W::rootCanvas("HouseAdBanner", 31000);
    auto* banner = root->addComponent<HouseAdBanner>();
    banner->_promo = promo;
    banner->build();
    return banner;
}

void HouseAdBanner::build() {
    // Anchors {0, 0} to {1, 0} stretch the strip across the canvas, so the width of 0 adds nothing
    // to it.
    RectTransform* strip = W::element(&transform(), "Strip", {0, 0}, {1, 0}, {0, 0}, {0, kHeight}, {0.5f, 0.0f});
    auto* bg = strip->gameObject().addComponent<Image>();
    bg->color = Colors::hex(0x14213D);
    strip->gameObject().addComponent<Button>()->onClick += [this] { tapBanner(); };
    Transform* s = &strip->gameObject().transform();
    // The width must cover wide screens: at 16:9 the canvas is about 3413 units across.
    W::image(s, "Accent", {0.5f, 1.0f}, {0, -2}, {4000, 4}, nullptr, Colors::hex(0xFFD54F));
    W::image(s, "Poster", {0.0f, 0.5f}, {90, 0}, {120, 84}, HousePromos::Poster(_promo), Colors::white);
    Text* name = W::label(s, "GameName", _promo.gameName, 40, Colors::white, {0.0f, 0.5f}, {430, 12}, {420, 50});
    name->alignment = TextAnchor::MiddleLeft;
    Text* line = W::label(s, "Tagline", Localization::Get("crosspromo.free_to_play") + " \u2605\u2605\u2605\u2605\u2605", 28, Colors::hex(0xB8C4E0),
                          {0.0f, 0.5f}, {430, -26}, {420, 40});
    line->alignment = TextAnchor::MiddleLeft;
    W::button(s, "Play", Localization::Get("crosspromo.play"), UISprites::pill(), Colors::hex(0x43C463), Colors::white, 34, {1.0f, 0.5f},
              {-150, 0}, {200, 70}, [this] { tapBanner(); });
    W::image(s, "AdMark", {1.0f, 0.5f}, {-30, 24}, {44, 28}, UISprites::pill(), Colors::hex(0xFFD54F));
    W::label(s, "AdMarkText", Localization::Get("crosspromo.ad"), 18, Colors::hex(0x14213D), {1.0f, 0.5f}, {-30, 24}, {44, 28});
}

void HouseAdBanner::tapBanner() {
    if (!_promo.link.empty()) Application::openURL(_promo.link);
}

}  // namespace vantrel
