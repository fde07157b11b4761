#pragma once
// The promotion clip's picture: the game's own art on one interface canvas of the clip's size
// (one canvas unit a pixel). Two loot items slide together and merge into the next level,
// which pops and pays a fountain of coins under the title; the last frame leads back into the
// first, so the clip loops. Each promoted game has its own look: its title and tagline, a
// background and the loot that merges.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/paint/Color.h"

namespace vantrel {
class Image;
class RectTransform;
class Text;
}  // namespace vantrel

struct PromoLook {
    std::string product;  // the cross-promotion row's "product"
    std::string title;
    std::string tagline;
    const char* background;
    int fromLevel;  // the pair's loot level; they merge into the next
    vantrel::Color titleColor;

    // The look of `product`; null for a product without one.
    static const PromoLook* of(std::string_view product);
};

class PromoScene {
public:
    // Builds the objects in the running engine's scene (art registered first).
    PromoScene(glm::ivec2 size, const PromoLook& look);
    // Places everything for `phase`, 0..1 through the clip.
    void pose(float phase);

private:
    glm::vec2 _size;
    vantrel::Image* _left = nullptr;
    vantrel::Image* _right = nullptr;
    vantrel::Image* _merged = nullptr;
    vantrel::Image* _coins[6] = {};
    vantrel::Text* _title = nullptr;
    vantrel::Text* _tagline = nullptr;
};
