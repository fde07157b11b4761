#pragma once
// The closable note at the end of the tutorial: what to do next.

#include "engine/scene/Component.h"

namespace vantrel {

class UIReminder : public Component {
public:
    static constexpr const char* kTemplate = "ui/UIReminder";

    static UIReminder* Make();
    void tapClose();

    static void Install();

    void awake() override;

private:
    static void registerLayout();  // UIReminderLayout.cpp
};

}  // namespace vantrel
