#pragma once
// The promotion clip's picture: the game's own art on one interface canvas of the clip's size
// (one canvas unit a pixel). Two loot items slide together and merge into the next level,
// which pops and pays a fountain of coins under the title; the last frame leads back into the
// first, so the clip loops.

#include <glm/glm.hpp>

namespace vantrel {
class Image;
class RectTransform;
class Text;
}  // namespace vantrel

class PromoScene {
public:
    // Builds the objects in the running engine's scene (art registered first).
    explicit PromoScene(glm::ivec2 size);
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
