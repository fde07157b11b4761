/*
 * Shows the terms prompt, at most one at a time, and tells its caller when the player accepts.
 * Accepting removes the prompt, records the acceptance through PrivacyPanel and only then runs the
 * callback, so boot goes on with the choice already passed on. The link buttons log an event and
 * open the page, leaving the prompt up.
 */
#include "screens/privacy/PrivacyPrompt.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "online/BigData.h"
#include "screens/privacy/PrivacyPages.h"
#include "screens/privacy/PrivacyPanel.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

void PrivacyPrompt::ResetStatics() { sShown.reset(); }

PrivacyPrompt* PrivacyPrompt::Make(std::function<void()> callback) {
    if (PrivacyPrompt* shown = Shown()) {
        shown->_callback = std::move(callback);
        return shown;
    }
    GameObject* g = Helpers::Create(kTemplatePath);
    PrivacyPrompt* prompt = g ? g->getComponent<PrivacyPrompt>() : nullptr;
    if (!prompt) return nullptr;
    prompt->_callback = std::move(callback);
    sShown = prompt;
    BigData::LogEvent("PrivacyPromptOpen");
    // Boot shows the prompt while the interface's layers are still being set up; it takes its
    // place on the top layer at the next frame.
    prompt->waitNextFrame([prompt] { Helpers::SetCanvasLayer(&prompt->gameObject(), CanvasManager::Layer::TopMost); });
    return prompt;
}

void PrivacyPrompt::tapAccept() {
    // Keeps a second tap from logging and recording the acceptance again.
    if (_accepted) return;
    _accepted = true;
    BigData::LogEvent("PrivacyPromptAccept");
    scene().destroy(&gameObject());
    PrivacyPanel::AcceptTerms();
    // Moved into a local first, so the member no longer holds it while it runs. An empty callback
    // is skipped.
    if (auto callback = std::move(_callback)) callback();
}

void PrivacyPrompt::tapPrivacyPolicy() {
    BigData::LogEvent("PrivacyPromptPP");
    PrivacyPages::OpenPrivacyPolicy();
}

void PrivacyPrompt::tapTermsOfService() {
    BigData::LogEvent("PrivacyPromptTOS");
    PrivacyPages::OpenTermsOfService();
}

void PrivacyPrompt::onDestroy() {
    if (sShown.get() == this) sShown.reset();
}

}  // namespace vantrel
