#pragma once
// Dresses a kart for a race: its sounds, particle effects and tire marks, wired to the kart's
// events; and the race camera. Called by the race scene once per kart, after the kart (and its
// ItemCaster, if it has one) exists:
//
//   content::DressKart(*kart, content::KartClipsFrom(content::Sounds()));
//   content::CreateRaceCamera(engine);   // follows the race's player
//
// Karts should sit on a layer of their own (the standard kart uses 8): the camera's view is blocked
// by layer 0 only, so other karts never pull it in.
#include <memory>
#include <vector>

#include "kart/Kart.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Quality.h"
#include "presentation/KartAudio.h"
#include "presentation/KartCamera.h"
#include "presentation/KartEffects.h"
#include "presentation/TireMarkMaker.h"

namespace Torvane {
class ItemCaster;
}

namespace content {

// The clips a kart plays. Any may be missing; that sound is then silent.
struct KartClips {
    eng::AudioClipPtr engine;     // loop; its pitch follows the kart's load
    eng::AudioClipPtr boostLoop;  // loop while boosting
    eng::AudioClipPtr tire;       // tyre loop on surfaces without a clip of their own
    eng::AudioClipPtr jump, land, boostStart, boostFail, itemUse, itemHit;
    std::vector<eng::AudioClipPtr> collisions;  // one picked at random per hit
};

// The kart's clips from the game's sound bank (or anything with the bank's field names).
template <class Bank>
KartClips KartClipsFrom(const Bank& bank) {
    return {bank.engine,     bank.boostLoop, bank.tireAsphalt, bank.jump,    bank.land,
            bank.boostStart, bank.boostFail, bank.itemUse,     bank.itemHit, bank.collisions};
}

struct KartDressingOptions {
    // Exhaust outlet in the kart's visual holder frame (m): the tail pipe every kart model has,
    // low on the right at the back, so the smoke stays below and behind the driver.
    eng::Vec3 exhaust{0.3f, -0.35f, -1.35f};
    // 3D sound at the kart; off gives the kart's sounds no position (centred).
    bool spatialSound = true;
    // Tire marks on surfaces without a mark material; none: DefaultTireMarkMaterial().
    std::shared_ptr<eng::Material> tireMarkMaterial;
    // The share of particles the effects emit (EffectsShare of the quality): a cheaper frame
    // with sparser sparks, smoke and dust.
    float effects = 1;
};

// The share of the kart effects' particles a quality draws.
float EffectsShare(eng::Quality quality);

// Dust thrown up behind the rear wheels while a kart runs fast on a slow surface (grass, dirt,
// sand, snow), in the surface's colour, or a splash on wet ground: what shows a player that they
// have left the road.
class OffRoadDust : public eng::Component {
public:
    eng::Ref<Torvane::Kart> kart;
    Torvane::ConditionalParticles dust;
    Torvane::ConditionalParticles splash;
    float minSpeed = 4;         // units/s
    float slowSurface = 0.95f;  // surfaces whose speed factor is below this raise dust
    bool Raising() const;
    // What the wheels on the ground throw up now (None while not Raising).
    Torvane::GroundSpray Spray() const;

protected:
    void OnCreate() override;
    void OnFrame() override;
};

struct KartDressing {
    Torvane::KartAudio* audio = nullptr;
    Torvane::KartEffects* effects = nullptr;
    OffRoadDust* dust = nullptr;
    std::vector<Torvane::TireMarkMaker*> tireMarks;  // one per wheel
};

// Adds KartAudio (engine, one-shot, boost and tyre sources), KartEffects (exhaust, boost, drift
// stage sparks in blue, orange and purple, boost-start and collision bursts), OffRoadDust and a
// TireMarkMaker on every wheel, then wires the kart's jump, land, boost start, boost fail, collision and
// spin-out events and the item caster's cast event. A kart already dressed is reported and left as it is.
KartDressing DressKart(Torvane::Kart& kart, const KartClips& clips, const KartDressingOptions& options = {});

// The item sound for a caster added after dressing.
void WireItemSounds(Torvane::ItemCaster& caster, Torvane::KartAudio& audio);

// Dark, see-through skid marks.
std::shared_ptr<eng::Material> DefaultTireMarkMaterial();

// The race camera object "Race Camera": Camera, AudioListener, KartCamera, a CameraShake (on) and
// speed lines for boosts. It follows the race controller's player, or `follow` when given.
Torvane::KartCamera& CreateRaceCamera(eng::Engine& engine, Torvane::Kart* follow = nullptr);

}  // namespace content
