#pragma once
// The particle effects of a kart: exhaust (another one while a boost is ready), boost flames while
// boost reserve remains, one effect per charge stage of an automatic drift boost (mirrored to the
// drift side), and bursts when a boost starts and at collision points.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/ConditionalParticle.h"

namespace Torvane {

class Kart;

class KartEffects : public eng::Component {
public:
    eng::Ref<Kart> theKart;                           // the kart on this object
    ConditionalParticles exhaustParticles;            // while no boost is ready
    ConditionalParticles exhaustBoostReadyParticles;  // while a boost is ready
    ConditionalParticles boostParticles;              // while boost reserve remains
    eng::Ref<eng::ParticleSystem> boostStartParticles;
    std::vector<ConditionalParticle> driftBoostParticles;  // entry i: charge stage i + 1 (DriftAuto)
    bool moveParticlesWithDrift = true;                    // mirror the stage effects to the drift side
    std::vector<eng::Vec3> driftBoostStartPositions;       // local poses as placed, recorded at creation
    std::vector<eng::Quat> driftBoostStartRotations;
    eng::Ref<eng::ParticleSystem> collisionParticles;

    // Event listeners.
    void PlayBoostStartParticles();
    void PlayCollisionParticles(const eng::Vec3& pos, const eng::Vec3& dir);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void UpdateDriftStages(Kart& kart);
};

}  // namespace Torvane
