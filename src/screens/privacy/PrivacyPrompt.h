#pragma once
// The terms prompt of a first start where the terms must be accepted explicitly: links to the
// privacy policy and the terms of service, and one accept button. Boot waits for it; it cannot
// be dismissed any other way, and it exists at most once.

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Scene;
class Transform;

class PrivacyPrompt : public Component {
public:
    static constexpr const char* kTemplatePath = "PrivacyPrompt";

    // Clones the template and keeps `callback`, which runs once, after the acceptance is
    // recorded. While a prompt is up, a second call returns it (the new callback replaces
    // the old one). Null when the template is missing.
    static PrivacyPrompt* Make(std::function<void()> callback);
    static PrivacyPrompt* Shown() { return sShown.get(); }
    static void ResetStatics();

    void tapAccept();
    void tapPrivacyPolicy();
    void tapTermsOfService();

    void onDestroy() override;

private:
    std::function<void()> _callback;
    bool _accepted = false;
    static inline Ref<PrivacyPrompt> sShown;
};

// Builds the prompt's layout under `parent`: the root "PrivacyPrompt" with its component.
GameObject* buildPrivacyPromptLayout(Scene& scene, Transform* parent);

}  // namespace vantrel
