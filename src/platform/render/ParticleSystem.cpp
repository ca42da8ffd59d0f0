/*
 * Simulates particles on the CPU: each frame ages and moves the living ones, then emits new ones
 * for the elapsed time. Emission and playing are separate states, so stopping ends the supply
 * while existing particles finish, and playing ends once both are done. Play, Stop and Clear can
 * reach child systems, whereas simulation advances one system. All emission, timed, burst or
 * manual, passes through one function that enforces the particle limit and draws from the system's
 * own random stream.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ComponentRegistry.h"

namespace eng {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::OnCreate() {
    // Drawn at creation so the stream does not depend on when particles first appear.
    engineSeed_ = engine().presentationRandom().NextU32() | 1ull;
}

void ParticleSystem::OnEnable() {
    ComponentRegistry<ParticleSystem>::Of(engine()).Add(this);
    // The first start waits for OnStart, so a builder can still turn playOnAwake off after
    // adding the component; later activations start at once.
    if (playOnAwake && started()) Play(false);
}

void ParticleSystem::OnStart() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    ComponentRegistry<ParticleSystem>::Of(engine()).Remove(this);
    // Removing the particles here means a re-enabled system starts empty; children are left alone.
    Clear(false);
}

void ParticleSystem::OnFrame() {
    Simulate(engine().time().frameTime());
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        // Inactive or disabled systems do not play; already playing ones keep their cycle.
        if (p->emitting_ || !p->isActiveAndEnabled()) continue;
        // Restarting resets the clocks and the fractional carry but keeps particles still alive
        // from an earlier run.
        p->emitting_ = true;
        p->playing_ = true;
        p->playTime_ = 0;
        p->cycleTime_ = 0;
        p->emitCarry_ = 0;
    }
}

void ParticleSystem::Stop(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->emitting_ = false;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->emitting_ = false;
        p->playing_ = false;
        p->particles_.clear();
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
    // A manual emission counts as playing without turning emission on; Simulate clears the flag
    // after the last particle dies.
    if (count > 0) playing_ = true;
}

void ParticleSystem::EmitOne() {
    // A full system drops the particle before any random draw, so dropped ones do not advance the
    // stream.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // Seeding waits for the first emission so randomSeed can be set after creation. It happens
    // once, so a replay continues the stream rather than repeating it.
    if (!seeded_) {
        random_.Seed(randomSeed != 0 ? randomSeed : engineSeed_);
        seeded_ = true;
    }
    Vec3 dir = math::kForward, pos(0.0f);
    switch (shape) {
        case ParticleShape::Cone: {
            float a = random_.Range(0.0f, 2.0f * math::kPi);
            // The square root spreads points evenly over the disc instead of crowding the centre:
            // a draw of 0.25 lands at half the radius.
            float r = radius * std::sqrt(random_.Value());
            pos = Vec3(std::cos(a) * r, std::sin(a) * r, 0.0f);
            float tilt = random_.Value() * coneAngle * math::kDeg2Rad;
            // Reusing the position's angle makes particles lean outward from the axis.
            dir = Vec3(std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt), std::cos(tilt));
            break;
        }
        case ParticleShape::Sphere: {
            // A uniform z with a uniform angle covers the sphere evenly. The cube root below does
            // the same for volume: a draw of 0.125 gives half the radius.
            float z = random_.Range(-1.0f, 1.0f), a = random_.Range(0.0f, 2.0f * math::kPi);
            float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = Vec3(std::cos(a) * s, std::sin(a) * s, z);
            pos = dir * (radius * std::cbrt(random_.Value()));
            break;
        }
        case ParticleShape::Point:
            dir = math::kForward;
            pos = Vec3(0.0f);
            break;
    }
    Particle p;
    p.velocity = dir * (startSpeed + random_.Value() * startSpeedRandom);
    p.position = pos;
    // World-space particles are placed once at birth, so moving the emitter later does not drag
    // them along.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(p.velocity);
    }
    p.size = startSize + random_.Value() * startSizeRandom;
    p.color = startColor;
    // The floor keeps the lifetime positive even when the settings add up to zero or less.
    p.lifetime = std::max(1e-3f, startLifetime + random_.Value() * startLifetimeRandom);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move; dead particles are removed by swapping with the last.
    Vec3 gravity = math::kDown * (kGravity * gravityModifier);
    // Local particles move in the emitter's axes, so gravity is rotated into them to keep pulling
    // down in the world.
    if (simulationSpace == SimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    // Clamped because a drag of 2 over 0.6 seconds would give -0.2 and reverse the velocity.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            // The index stays put so the particle swapped into this slot is also updated.
            continue;
        }
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    // Emission, cut at cycle ends so that a long frame still fires every burst once per cycle.
    float remaining = dt;
    while (emitting_ && remaining > 0) {
        float step = remaining;
        // With a duration of 5 and the cycle at 4.9, a 0.3 second frame covers 4.9 to 5, then 0 to
        // 0.2 of the next cycle. The half-open test below keeps a burst on a step boundary from
        // firing twice.
        if (duration > 0) step = std::min(step, duration - cycleTime_);
        const float t0 = cycleTime_, t1 = cycleTime_ + step;
        for (const ParticleBurst& b : bursts)
            if (b.time >= t0 && b.time < t1) Emit(b.count);
        emitCarry_ += rateOverTime * step;
        int n = static_cast<int>(emitCarry_);
        // The fraction carries over: at 10 per second, steps of 0.25 seconds emit 2, then 3.
        emitCarry_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) EmitOne();
        cycleTime_ = t1;
        playTime_ += step;
        remaining -= step;
        // A duration of zero or less is one endless cycle, handled in a single step.
        if (duration <= 0) break;
        if (cycleTime_ >= duration) {
            cycleTime_ = 0;
            if (!loop) emitting_ = false;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

}  // namespace eng
