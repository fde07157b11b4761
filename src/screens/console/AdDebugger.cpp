// The template "AdDebugger": a small dark card with its title and one button.

#include "screens/console/AdDebugger.h"

#include "art/ArtPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISprites.h"
#include "screens/notices/PopupParts.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

namespace {

GameObject* build(Scene& scene, Transform* parent) {
    namespace P = PopupParts;
    GameObject* root = scene.createUIObject(AdDebugger::kTemplate, parent);
    root->setLayer(P::kUILayer);
    root->rectTransform()->sizeDelta = {640, 360};
    auto* card = root->addComponent<Image>();
    card->sprite = UISprites::roundedPanel(28);
    card->type = Image::Type::Sliced;
    card->color = Colors::withAlpha(Colors::hex(0x0B1030), 0.88f);
    P::label(scene, root->transform(), "Title", "Ad debugger", 56, {560, 90}, {0, 100}, Colors::white, true);
    GameObject* button = P::button(scene, root->transform(), "ButtonTapMe", ArtPaths::kButtonSecondary, "Tap me",
                                   {420, 140}, {0, -60});
    // Last, so that it finds its whole card when it moves onto its layer.
    auto* debugger = root->addComponent<AdDebugger>();
    button->getComponent<Button>()->onClick += [ref = Ref<AdDebugger>(debugger)] {
        if (ref) ref->tapMe();
    };
    return root;
}

}  // namespace

void AdDebugger::Register() { Resources::registerTemplate(kTemplate, build); }

void AdDebugger::awake() { Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::TopMost); }

}  // namespace vantrel
