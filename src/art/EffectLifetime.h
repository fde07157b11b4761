#pragma once
// Removes a one-shot effect once it is over: the object is destroyed on the first frame after
// it started in which none of the particle systems on it or below it has a particle left or is
// still playing. Effects that nobody keeps (the merge blast) clean up after themselves.

#include "engine/scene/Component.h"

namespace vantrel {

class EffectLifetime : public Component {
public:
    void update() override;

private:
    bool _started = false;
};

}  // namespace vantrel
