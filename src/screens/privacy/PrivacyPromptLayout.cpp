// The layout of "PrivacyPrompt": a dimmed screen and a card with a welcome, what the game does
// with the player's data, the links to the two pages and the one way on, "Accept".

#include "art/ArtPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "screens/privacy/PrivacyLayoutParts.h"
#include "screens/privacy/PrivacyPrompt.h"

namespace vantrel {

namespace W = Widgets;
namespace P = PrivacyLayoutParts;

GameObject* buildPrivacyPromptLayout(Scene& scene, Transform* parent) {
    W::Popup p = P::card(scene, parent, "PrivacyPrompt", Localization::Get("privacy.prompt.welcome"), {940, 1460});
    GameObject* root = &p.root->parent()->gameObject();
    // The prompt has no way out but accepting.
    p.close->gameObject().setActive(false);

    Image* icon = W::icon(p.content, "Icon", ArtPaths::kAppIcon, {0, 0}, {170, 170});
    W::place(icon->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -115}, {170, 170});
    Text* lead = P::paragraph(p.content, "Lead", Localization::Get("privacy.prompt.lead"), 290,
                              150, 50);
    lead->fontStyle = FontStyle::Bold;
    P::paragraph(p.content, "Body",
                 Localization::Get("privacy.prompt.data_use"),
                 550, 380, 42, W::Palette::kMuted);
    P::paragraph(p.content, "Agree", Localization::Get("privacy.prompt.agree"), 795,
                 110, 36, W::Palette::kMuted);

    Ref<GameObject> rootRef(root);
    auto prompt = [rootRef]() -> PrivacyPrompt* { return rootRef ? rootRef->getComponent<PrivacyPrompt>() : nullptr; };
    P::pageLinks(
        p.content, 320, [prompt] { if (PrivacyPrompt* pr = prompt()) pr->tapPrivacyPolicy(); },
        [prompt] { if (PrivacyPrompt* pr = prompt()) pr->tapTermsOfService(); });
    Button* accept = W::primaryButton(p.content, "AcceptButton", Localization::Get("privacy.accept"), {0, 0}, {560, 170});
    W::place(accept->gameObject().rectTransform(), {0.5f, 0}, {0.5f, 0}, {0, 120}, {560, 170});
    accept->onClick += [prompt] {
        if (PrivacyPrompt* pr = prompt()) pr->tapAccept();
    };
    root->addComponent<PrivacyPrompt>();
    return root;
}

}  // namespace vantrel
