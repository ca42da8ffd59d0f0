#pragma once
// CPU particles: emitted over time and in bursts from a cone or sphere, moved by their speed and
// gravity, drawn as camera-facing quads in the transparent pass. Child particle systems (on
// descendant objects) play and stop with their parent.
//
// States: Play() starts emitting from the start of `duration` (a system already emitting goes
// on; inactive or disabled ones do not start); Stop() stops emitting and lets the particles
// already out live out their lifetime; a non-looping system stops emitting by itself
// after `duration`. isPlaying stays true until it stops emitting and its last particle is gone.
// Simulated in OnFrame with the scaled frame time, so a paused game freezes particles.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"

namespace eng {

enum class ParticleShape { Cone, Sphere, Point };
enum class SimulationSpace { Local, World };

struct ParticleBurst {
    float time = 0;  // seconds after Play
    int count = 10;
};

struct Particle {
    Vec3 position{0.0f};  // in the simulation space
    Vec3 velocity{0.0f};
    float size = 1;
    Color color;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
public:
    // ---- main ----
    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;        // starts before its first frame and whenever it is activated again
    float startLifetime = 2;        // seconds
    float startLifetimeRandom = 0;  // extra 0..this seconds per particle
    float startSpeed = 5;           // units per second
    float startSpeedRandom = 0;
    float startSize = 0.5f;
    float startSizeRandom = 0;
    Color startColor;
    float gravityModifier = 0;  // times 9.81 downwards
    float drag = 0;             // velocity lost per second, fraction
    SimulationSpace simulationSpace = SimulationSpace::World;
    int maxParticles = 1000;
    // ---- over lifetime ----
    float endSizeMultiplier = 1;  // size at the end of life, times the start size
    float endAlpha = 0;           // alpha at the end of life, times the start alpha
    // ---- emission ----
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    // ---- shape (local +z is the cone's axis) ----
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25;  // degrees from the axis
    float radius = 0.2f;
    // ---- look ----
    std::shared_ptr<Material> material;  // none: additive white
    // 0 takes one seed from the engine's presentation stream on creation; read at the first emission.
    uint64_t randomSeed = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Stops and removes every particle.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);

    bool isEmitting() const { return emitting_; }
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float playTime() const { return playTime_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's world position (local-space particles move with the system).
    Vec3 WorldPosition(const Particle& p) const;

    // Advances by `dt` seconds; the engine calls it through OnFrame.
    void Simulate(float dt);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void EmitOne();
    Random random_;
    uint64_t engineSeed_ = 1;
    bool seeded_ = false;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool playing_ = false;
    float playTime_ = 0;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
};

}  // namespace eng
