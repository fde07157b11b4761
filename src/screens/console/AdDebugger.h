#pragma once
// A panel for trying ads by hand during development. It places itself on the TopMost layer
// when made; its button does nothing yet. The setting ShowAdDebugger exists for it, and
// nothing reads it.

#include "engine/scene/Component.h"

namespace vantrel {

class AdDebugger : public Component {
public:
    static constexpr const char* kTemplate = "AdDebugger";

    static void Register();

    void awake() override;
    void tapMe() {}
};

}  // namespace vantrel
