#pragma once
// Effects: particle pictures ("fx/star", "fx/coin", ...) and the templates "blast" (the burst of
// a merge), "poof" (a crate breaking open) and "risingText" (the coin label of a payout), plus
// the two particle objects every platform carries: its payout fountain "blast" and its
// sparkle "payoutParticles".

#include "engine/scene/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace vantrel::art {

// A child "blast" of `parent`: coins that pop up once each time it is played.
ParticleSystem* addPayoutBlast(Scene& scene, Transform& parent);
// A child "payoutParticles" of `parent`: slow golden sparkles while its emission is on
// (off at first).
ParticleSystem* addPayoutSparkle(Scene& scene, Transform& parent);

}  // namespace vantrel::art
