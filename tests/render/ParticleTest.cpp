#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace vantrel::test {

TEST_F(RenderTest, ParticlesBurstEmitStopAndDie) {
    auto* ps = scene().createObject("Sparks")->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 1.0f;
        p.startLifetime = 0.5f;
        p.emission.rateOverTime = 60;
        p.emission.bursts = {{0.0f, 20}, {0.5f, 5, 2, 0.1f}};
        p.playOnAwake = false;
        p.gravityModifier = 1.0f;
    });
    EXPECT_NE(ps->gameObject().getComponent<ParticleSystemRenderer>(), nullptr);
    frames(1);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->play();
    frames(1);
    EXPECT_EQ(ps->particleCount(), 21);  // the burst at 0 and one a frame at 60 per second
    seconds(0.6);
    // Bursts at 0.5 and 0.6 have fired; the first particles have died at 0.5 s.
    EXPECT_GT(ps->particleCount(), 30);
    EXPECT_LT(ps->particleCount(), 50);
    // Emission off: no new particles, the ones out live on.
    ps->emission.enabled = false;
    int out = ps->particleCount();
    frames(1);
    EXPECT_LE(ps->particleCount(), out);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isEmitting());
    seconds(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    // Falling under gravity.
    ps->emission.enabled = true;
    ps->play();
    frames(1);
    float y0 = ps->particles()[0].velocity.y;
    frames(6);
    EXPECT_LT(ps->particles()[0].velocity.y, y0);
    EXPECT_LE(ps->particleCount(), ps->maxParticles);
}

}  // namespace vantrel::test
