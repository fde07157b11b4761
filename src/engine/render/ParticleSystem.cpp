/*
 * Each frame update() calls step(), which ages and moves the live particles and then advances the
 * emission clock, whose bursts and steady rate end in spawn(). play(), stop() and pause() only set
 * the state that update() and step() read, while emit() and simulate() work without playing.
 * Random values come from _rng, which is seeded once, before the first spawn.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <functional>

#include "engine/base/Time.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vantrel {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;

float uniform(std::mt19937& rng, float lo = 0.0f, float hi = 1.0f) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}
glm::vec2 onCircle(std::mt19937& rng, float arcDegrees) {
    float a = glm::radians(uniform(rng, 0.0f, arcDegrees));
    return {std::cos(a), std::sin(a)};
}
// An even height plus an even angle spreads points evenly over the surface; the max() keeps
// rounding from putting a negative number under the root.
glm::vec3 onSphere(std::mt19937& rng) {
    float z = uniform(rng, -1.0f, 1.0f), a = uniform(rng, 0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

template <class Fn>
void ParticleSystem::forEachSystem(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().getComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}

void ParticleSystem::seed() {
    if (_seeded) return;
    _seeded = true;
    uint32_t s = randomSeed;
    // Seed 0 means one derived from the object's path and position, so systems in different places
    // differ. The final | 1u keeps the result from being 0.
    if (s == 0) {
        glm::vec3 p = transform().position();
        size_t h = std::hash<std::string>{}(transform().path());
        h ^= std::hash<float>{}(p.x) * 31 + std::hash<float>{}(p.y) * 131 + std::hash<float>{}(p.z) * 1031;
        s = static_cast<uint32_t>(h ^ (h >> 32)) | 1u;
    }
    _rng.seed(s);
}

void ParticleSystem::awake() {
    if (!gameObject().getComponent<ParticleSystemRenderer>()) gameObject().addComponent<ParticleSystemRenderer>();
}

void ParticleSystem::start() {
    if (playOnAwake && !_playing) play(false);
}

void ParticleSystem::play(bool withChildren) {
    forEachSystem(withChildren, [](ParticleSystem& ps) {
        ps.seed();
        // Resuming returns early, which keeps the clock, the remaining delay and the emission
        // carry.
        if (ps._paused) {
            ps._paused = false;
            return;
        }
        // A running system is not rewound, but one that was stopped starts over even while its old
        // particles are still out.
        if (ps._playing && !ps._stopped) return;
        ps._playing = true;
        ps._stopped = false;
        ps._time = 0.0f;
        ps._delayLeft = ps.startDelay;
        ps._emitCarry = 0.0f;
    });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
    forEachSystem(withChildren, [clearParticles](ParticleSystem& ps) {
        ps._stopped = true;
        ps._paused = false;
        // Without clearing, _playing stays true until step() finds the last particle gone.
        if (clearParticles) {
            ps._particles.clear();
            ps._playing = false;
        }
    });
}

void ParticleSystem::pause(bool withChildren) {
    forEachSystem(withChildren, [](ParticleSystem& ps) {
        // An idle system is left alone: with the flag set, the next play() would only lift the
        // pause and not start it.
        if (ps._playing || !ps._particles.empty()) ps._paused = true;
    });
}

void ParticleSystem::clear(bool withChildren) {
    forEachSystem(withChildren, [](ParticleSystem& ps) { ps._particles.clear(); });
}

void ParticleSystem::emit(int count) {
    seed();
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::simulate(float seconds) {
    seed();
    // Long spans are cut into frame-sized steps, so 0.04 s becomes two of 1/60 s and a shorter
    // rest. A pause is not looked at here.
    const float stepSize = 1.0f / 60.0f;
    while (seconds > 0) {
        float dt = std::min(stepSize, seconds);
        step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::update() {
    if (_paused) return;
    step(Time::deltaTime());
}

void ParticleSystem::spawn() {
    // Particles over the limit are dropped, not held back for later.
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    Particle p;
    glm::vec3 pos{0.0f}, dir{0, 1, 0};
    switch (shape.shape) {
        case Shape::Point: dir = glm::vec3(onCircle(_rng, 360.0f), 0); break;
        case Shape::Circle: {
            glm::vec2 d = onCircle(_rng, shape.arc);
            // The square root spreads points evenly over the disc: a draw of 0.25 lands at half
            // the radius. The sphere's cube root does the same for volume.
            pos = glm::vec3(d * shape.radius * std::sqrt(uniform(_rng)), 0);
            dir = glm::vec3(d, 0);
            break;
        }
        case Shape::Sphere: {
            glm::vec3 d = onSphere(_rng);
            pos = d * shape.radius * std::cbrt(uniform(_rng));
            dir = d;
            break;
        }
        case Shape::Cone: {
            // A flat fan in the xy plane around +y: an angle of 25 leans up to 25 degrees to
            // either side, from a base line twice the radius wide.
            float a = glm::radians(uniform(_rng, -shape.angle, shape.angle));
            float x = uniform(_rng, -1.0f, 1.0f);
            pos = {x * shape.radius, 0, 0};
            dir = {std::sin(a), std::cos(a), 0};
            break;
        }
        case Shape::Box:
            pos = glm::vec3(uniform(_rng, -0.5f, 0.5f), uniform(_rng, -0.5f, 0.5f), uniform(_rng, -0.5f, 0.5f)) *
                  shape.boxSize;
            break;
        case Shape::Edge: pos = {uniform(_rng, -1.0f, 1.0f) * shape.radius, 0, 0}; break;
    }
    if (shape.randomDirection) dir = glm::vec3(onCircle(_rng, 360.0f), 0);
    p.position = pos;
    p.velocity = dir * startSpeed.sample(_rng);
    // World particles take the transform once, at birth, so moving the object later leaves them
    // where they are. The 0 in the velocity's fourth component keeps the translation out of it.
    if (simulationSpace == SimulationSpace::World) {
        glm::mat4 m = transform().worldMatrix();
        p.position = glm::vec3(m * glm::vec4(pos, 1.0f));
        p.velocity = glm::vec3(m * glm::vec4(p.velocity, 0.0f));
    }
    p.lifetime = std::max(0.001f, startLifetime.sample(_rng));
    p.startSize = startSize.sample(_rng);
    p.startColor = Colors::lerp(startColor, startColor2, uniform(_rng));
    p.rotation = startRotation.sample(_rng);
    p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.sample(_rng) : 0.0f;
    _particles.push_back(p);
}

void ParticleSystem::emitBursts(float from, float to) {
    for (const Burst& b : emission.bursts)
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            float t = b.time + c * b.interval;
            // The range is half open, so a burst on the border of two steps fires once. With time
            // 0, interval 0.5 and 3 cycles, bursts fall at 0, 0.5 and 1.0, and a duration of 1.0
            // leaves out the last.
            if (t >= from && t < to)
                for (int i = 0; i < b.count; ++i) spawn();
        }
}

void ParticleSystem::step(float dt) {
    if (dt <= 0) return;
    // Age and move what is out.
    glm::vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Drag is the share of speed lost per second, whatever the step length: 0.5 keeps half after
    // one second. From 1 up, the old velocity is gone in one step.
    float keep = drag > 0 ? std::pow(std::max(0.0f, 1.0f - drag), dt) : 1.0f;
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so that one is handled next. The
            // order of particles is not kept.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // Comes after the ageing, so particles already out live to their end when emission has
    // stopped.
    if (!_playing || _stopped) {
        if (_playing && _stopped && _particles.empty()) _playing = false;
        return;
    }
    if (_delayLeft > 0) {
        _delayLeft -= dt;
        if (_delayLeft > 0) return;
        // Only the time past the delay emits: with 0.01 s left and a step of 0.016 s, that is
        // 0.006 s.
        dt = -_delayLeft;
        _delayLeft = 0;
    }
    float from = _time, to = _time + dt;
    // The lower bound makes each pass below shorten what is left, so the loop ends even for a
    // duration of 0.
    float d = std::max(0.0001f, duration);
    while (true) {
        // A step over the end of a loop is split: with duration 1, from 0.95 to 1.05 emits for
        // 0.95 to 1 and then for 0 to 0.05.
        float end = std::min(to, d);
        if (emission.enabled) {
            emitBursts(from, end);
            // Fractions carry over between steps: a rate of 10 at 60 frames a second adds about
            // 0.17 a frame, so a particle comes about every sixth.
            _emitCarry += emission.rateOverTime * (end - from);
            while (_emitCarry >= 1.0f) {
                spawn();
                _emitCarry -= 1.0f;
            }
        }
        if (to < d) {
            _time = to;
            break;
        }
        if (!looping) {
            _time = d;
            _stopped = true;
            break;
        }
        from = 0;
        to -= d;
    }
}

float ParticleSystem::sizeOf(const Particle& p) const {
    return p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.evaluate(p.life()) : 1.0f);
}

Color ParticleSystem::colorOf(const Particle& p) const {
    return colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.evaluate(p.life()) : p.startColor;
}

}  // namespace vantrel
