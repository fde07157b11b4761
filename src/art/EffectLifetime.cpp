#include "art/EffectLifetime.h"

#include "engine/scene/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace vantrel {

void EffectLifetime::update() {
    // The first update runs in the frame the systems start playing; judge from the next one.
    if (!_started) {
        _started = true;
        return;
    }
    for (ParticleSystem* ps : gameObject().getComponentsInChildren<ParticleSystem>(true))
        if (ps->isAlive()) return;
    gameObject().scene().destroy(&gameObject());
}

}  // namespace vantrel
