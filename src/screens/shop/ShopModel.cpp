#include "screens/shop/ShopModel.h"

#include "engine/anim/Tweens.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/Widgets.h"

namespace vantrel::ShopModel {

GameObject* Make(const TypeRow& row, Transform* parent, glm::vec2 position, glm::vec2 size) {
    std::string path = row.getOrDefault<std::string>("model", "");
    SpritePtr picture = path.empty() ? nullptr : SpriteLibrary::load(path);
    if (!picture) {
        Debug::logWarning("Shop: level " + row.idText() + " has no model picture \"" + path + "\"");
        return nullptr;
    }
    Image* image = Widgets::icon(parent, "Model", picture, position, size);
    image->raycastTarget = false;
    // A turn about the vertical axis, drawn as a horizontal squash; now and then, not always.
    Transform& t = image->transform();
    // Neighbouring cards turn one after another, not all at once.
    auto s = Tweens::sequence();
    s->appendInterval(0.35f * static_cast<float>(row.id() % 8));
    s->append(Tweens::localRotate(t, {0, 360, 0}, kTurnSeconds * 0.5f, RotateMode::FastBeyond360)->setEase(Ease::InOutQuad))
        ->appendInterval(kTurnSeconds)
        ->setLoops(-1);
    s->setTarget(&image->gameObject());
    return &image->gameObject();
}

void SetSilhouette(GameObject* model, bool dark) {
    if (!model) return;
    if (auto* image = model->getComponent<Image>())
        image->color = dark ? Colors::black : Colors::white;
}

}  // namespace vantrel::ShopModel
