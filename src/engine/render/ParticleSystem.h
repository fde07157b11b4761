#pragma once
// A particle system: emits short-lived points that move, fall, turn, grow or shrink and
// change colour over their lives; a ParticleSystemRenderer on the same object draws them (one
// is added when missing).
//
//   auto* ps = obj->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
//       p.looping = false;
//       p.duration = 1;
//       p.startLifetime = {0.4f, 0.8f};
//       p.startSpeed = {2, 4};
//       p.startSize = {0.1f, 0.25f};
//       p.gravityModifier = 0.5f;
//       p.emission.rateOverTime = 0;
//       p.emission.bursts = {{0.0f, 30}};
//       p.shape.shape = ParticleSystem::Shape::Circle;
//       p.colorOverLifetime = {true, {Colors::hex(0xFFE066), Colors::withAlpha(Colors::hex(0xFF8800), 0)}};
//       p.playOnAwake = false;
//   });
//   ps->play();
//
// The plane of the game is x, y: shapes emit in it, and "up" is the local +y. Speeds and sizes
// are in the units of the simulation space: the object's local units (they move, turn and
// scale with it) or the world. The system runs on game time in the update step.
//
// Emission: `emission.enabled` switches emitting on and off without touching particles already
// out (a platform's payout sparkle); stop() ends a play, clear() removes every particle.

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/render/ParticleCurves.h"

namespace vantrel {

class ParticleSystem : public Component {
public:
    enum class Shape {
        Point,   // from the origin, every direction in the plane
        Circle,  // from inside a circle of `radius`, outwards (within `arc` degrees)
        Sphere,  // from inside a sphere of `radius`, outwards in 3D
        Cone,    // from a base of `radius` along local +y, spreading `angle` degrees to each side
        Box,     // from inside `boxSize`, along local +y
        Edge,    // from a line of 2 x `radius` along local x, along local +y
    };
    enum class SimulationSpace { Local, World };
    struct Burst {
        float time = 0.0f;
        int count = 10;
        int cycles = 1;
        float interval = 0.01f;
    };

    // Main module.
    float duration = 5.0f;
    bool looping = true;
    float startDelay = 0.0f;
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    ParticleRange startRotation{0.0f};  // degrees
    Color startColor = Colors::white;
    Color startColor2 = Colors::white;  // each particle takes a random mix of the two
    float gravityModifier = 0.0f;       // times 9.81 units/s^2 downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    bool playOnAwake = true;
    uint32_t randomSeed = 0;  // 0: a seed from the object's path and place, the same every run

    struct Emission {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
    } emission;

    struct ShapeModule {
        Shape shape = Shape::Cone;
        float radius = 1.0f;
        float angle = 25.0f;
        float arc = 360.0f;
        glm::vec3 boxSize{1.0f};
        bool randomDirection = false;
    } shape;

    struct ColorOverLifetime {
        bool enabled = false;
        ParticleGradient color;
    } colorOverLifetime;
    struct SizeOverLifetime {
        bool enabled = false;
        ParticleCurve size;
    } sizeOverLifetime;
    struct RotationOverLifetime {
        bool enabled = false;
        ParticleRange angularVelocity{0.0f};  // degrees per second
    } rotationOverLifetime;
    float drag = 0.0f;  // fraction of speed lost per second

    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float lifetime = 1.0f;
        float age = 0.0f;
        float startSize = 1.0f;
        Color startColor = Colors::white;
        float rotation = 0.0f;         // degrees
        float angularVelocity = 0.0f;  // degrees per second

        float life() const { return lifetime > 0 ? std::min(1.0f, age / lifetime) : 1.0f; }
    };

    // Control. With `withChildren`, systems on child objects do the same.
    void play(bool withChildren = true);
    void stop(bool withChildren = true, bool clearParticles = false);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);
    // Emits `count` particles now.
    void emit(int count);
    // Advances the simulation by `seconds` now (tests, fast-forward).
    void simulate(float seconds);

    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _paused; }
    // Playing, inside its duration (or looping), with emission on.
    bool isEmitting() const { return _playing && !_stopped && emission.enabled; }
    bool isAlive() const { return _playing || !_particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    float time() const { return _time; }
    const std::vector<Particle>& particles() const { return _particles; }

    // Size and colour of a particle now.
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    void awake() override;
    void start() override;
    void update() override;

private:
    template <class Fn>
    void forEachSystem(bool withChildren, Fn&& fn);
    void step(float dt);
    void emitBursts(float from, float to);
    void spawn();
    void seed();

    std::vector<Particle> _particles;
    std::mt19937 _rng;
    bool _seeded = false;
    bool _playing = false;
    bool _paused = false;
    bool _stopped = false;  // no more emission this play
    float _time = 0.0f;     // within the current loop
    float _delayLeft = 0.0f;
    float _emitCarry = 0.0f;
};

}  // namespace vantrel
