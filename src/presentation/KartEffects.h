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

    // Puts stage effect i on the side the kart drifts to (`side`: -1 left, +1 right, 0 the middle),
    // mirrored from its recorded pose; nothing if it has none.
    void PlaceStageOnDriftSide(size_t i, int side);

    // Event listeners.
    void PlayBoostStartParticles();
    void PlayCollisionParticles(const eng::Vec3& pos, const eng::Vec3& dir);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void UpdateDriftStages(Kart& kart);
};

// Drift sparks for a kart whose drift boost comes from timed presses (DriftManual): while it
// drifts, the kart's stage effect for the length of its chain of good presses (1 to 3; none before
// the first) shows on the drift side, in the colour an automatic drift's charge would show.
class ChainDriftSparks : public eng::Component {
public:
    eng::Ref<KartEffects> effects;  // on this object

protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace Torvane
