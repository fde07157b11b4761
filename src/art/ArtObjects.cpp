/*
 * Creates child objects that show library sprites, in the world or in the interface, and moves
 * whole object trees to a layer. The add functions return the new component, so a caller can
 * adjust it further.
 */
#include "art/ArtObjects.h"

#include "engine/render/SpriteLibrary.h"

namespace vantrel::art {

SpriteRenderer* addSpriteChild(Scene& scene, Transform& parent, const std::string& name, const std::string& spritePath,
                               glm::vec3 localPosition, float scale) {
    GameObject* g = scene.createObject(name, &parent);
    g->transform().setLocalPosition(localPosition);
    g->transform().setLocalScale(glm::vec3(scale));
    auto* r = g->addComponent<SpriteRenderer>();
    r->sprite = SpriteLibrary::load(spritePath);
    return r;
}

Image* addImageChild(Scene& scene, Transform* parent, const std::string& name, const std::string& spritePath,
                     glm::vec2 size, glm::vec2 pivot, glm::vec2 position) {
    GameObject* g = scene.createUIObject(name, parent);
    RectTransform* rt = g->rectTransform();
    rt->sizeDelta = size;
    rt->pivot = pivot;
    // The anchors stay as the new element came with them, and this offset is measured from there.
    rt->anchoredPosition = position;
    auto* image = g->addComponent<Image>();
    image->sprite = SpriteLibrary::load(spritePath);
    image->raycastTarget = false;
    return image;
}

// Recurses through the children present at the time of the call, so it belongs after the tree is
// complete; a child added later is not covered.
void setLayerTree(GameObject& root, int layer) {
    root.setLayer(layer);
    for (Transform* c : root.transform().children()) setLayerTree(c->gameObject(), layer);
}

}  // namespace vantrel::art
