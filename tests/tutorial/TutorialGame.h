#pragma once
// The whole game booted headless on a fresh data folder, with helpers to find the tutorial's
// pieces and to press things on the screen. By default boot skips the first-start tutorial,
// so a test can play single steps against the real main screen and board.

#include <string>

#include <glm/glm.hpp>

#include "../idle/IdleGame.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "support/RecordingAnalytics.h"
#include "tutorial/ITutorialStep.h"
#include "ui/SceneHelpers.h"

namespace vantrel::test {

class TutorialGame : public IdleGame {
protected:
    GameObject* find(const std::string& name) { return scene().find(name); }
    bool exists(const std::string& name) { return find(name) != nullptr; }

    // Where the player sees an object, in screen pixels (origin bottom-left): an interface
    // element through the interface camera, anything else through the main camera.
    glm::vec2 screenOf(const std::string& name) {
        GameObject* g = find(name);
        if (!g) return glm::vec2(-1.0f);
        if (g->rectTransform()) {
            glm::vec3 centre = ScreenPosition::Create(g)->position();
            return RectLayout::worldToScreenPoint(CameraFinder::UI(), centre);
        }
        return glm::vec2(CameraFinder::Main()->worldToScreenPoint(g->transform().position()));
    }
    // A press and a release of the left button at `at`, a few frames apart.
    void click(glm::vec2 at) {
        backend().mouseMove(at);
        frames(1);
        backend().mouseDown();
        frames(2);
        backend().mouseUp();
        frames(2);
    }
    void click(const std::string& name) { click(screenOf(name)); }
    // The left button pressed at `from`, moved there to `to` in a few frames, released.
    void drag(glm::vec2 from, glm::vec2 to) {
        backend().mouseMove(from);
        frames(1);
        backend().mouseDown();
        frames(2);
        for (int i = 1; i <= 8; ++i) {
            backend().mouseMove(from + (to - from) * (float(i) / 8.0f));
            frames(1);
        }
        backend().mouseUp();
        frames(2);
    }

    // Plays `step` and counts its callbacks.
    void play(const TutorialStepPtr& step) {
        step->play([this] { ++callbacks; });
    }

    int analyticsCount(const std::string& name) {
        auto& recorded = static_cast<RecordingAnalytics&>(AnalyticsService::instance());
        int n = 0;
        for (auto& e : recorded.entries) n += e.name == name ? 1 : 0;
        return n;
    }

    int callbacks = 0;
};

}  // namespace vantrel::test
