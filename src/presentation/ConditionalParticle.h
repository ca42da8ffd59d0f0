#pragma once
// Particle effects started and stopped by a condition their owner supplies: one system, or a list.
// Plain records held by the kart's effects, which assign the condition and call Update once per frame.
// Stopping lets the particles already out live out their lifetime.
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/ParticleSystem.h"

namespace Torvane {

class ConditionalParticle {
public:
    std::function<bool()> condition = [] { return false; };  // off until the owner says otherwise
    eng::Ref<eng::ParticleSystem> particles;

    ConditionalParticle() = default;
    explicit ConditionalParticle(eng::Ref<eng::ParticleSystem> system) : particles(std::move(system)) {}

    void Update();
};

class ConditionalParticles {
public:
    std::function<bool()> condition = [] { return false; };
    std::vector<eng::Ref<eng::ParticleSystem>> particles;

    ConditionalParticles() = default;
    explicit ConditionalParticles(std::vector<eng::Ref<eng::ParticleSystem>> systems)
        : particles(std::move(systems)) {}

    void Update();
};

}  // namespace Torvane
