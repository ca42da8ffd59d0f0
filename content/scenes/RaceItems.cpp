#include "content/scenes/RaceItems.h"

#include <functional>
#include <iterator>
#include <string>

#include "content/audio/SoundBank.h"
#include "content/models/Models.h"
#include "content/scenes/RaceData.h"
#include "control/ItemCaster.h"
#include "control/ProjectileKeeping.h"
#include "control/SpawnedProjectileItem.h"
#include "kart/Layers.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/SelfDestruct.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

// A missile: a rigid body with a sphere, the projectile component and a model. It skims the
// ground at a fixed height and ends after a few seconds or when it leaves the track.
struct MissileKind {
    const char* name;
    int model;  // its shape: 0 homing, 1 bouncer, 2 rocket
    Color color;
    float lifeTime;
    std::function<void(Torvane::SpawnedProjectileItem&)> tune;
};

std::shared_ptr<eng::Material> Glow(const char* name) {
    auto mat = eng::Material::Create(Color(1, 1, 1, 1), name);
    mat->transparent = true;
    mat->additive = true;
    mat->unlit = true;
    return mat;
}

// A glowing exhaust in the missile's colour, left behind in the world, and a halo round the
// missile itself: from the chase camera a missile flies low over the road ahead, small and
// partly behind the player's kart, and the glow is what the eye finds.
void AddTrail(eng::SceneObject& missile, const Color& color) {
    // Dimmed: additive puffs overlap, and at full strength they burn to white.
    const Color glow(color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1);
    eng::SceneObject& o = missile.engine().CreateObject("Trail", &missile.transform());
    o.transform().SetLocalPosition(Vec3(0, 0, -0.8f));
    o.transform().SetLocalRotation(eng::math::Euler(0, 180, 0));  // the cone points backwards
    auto& ps = o.AddComponent<eng::ParticleSystem>();
    ps.simulationSpace = eng::SimulationSpace::World;
    ps.rateOverTime = 70;
    ps.startLifetime = 0.4f;
    ps.startSpeed = 1.5f;
    ps.startSize = 0.55f;
    ps.startSizeRandom = 0.15f;
    ps.endSizeMultiplier = 0.2f;
    ps.startColor = glow;
    ps.coneAngle = 8;
    ps.radius = 0.12f;
    ps.maxParticles = 48;
    ps.material = Glow("MissileTrail");

    eng::SceneObject& h = missile.engine().CreateObject("Halo", &missile.transform());
    auto& halo = h.AddComponent<eng::ParticleSystem>();
    halo.simulationSpace = eng::SimulationSpace::Local;
    halo.rateOverTime = 40;
    halo.startLifetime = 0.12f;
    halo.startSpeed = 0;
    halo.startSize = 1.1f;
    halo.endSizeMultiplier = 1.2f;
    halo.startColor = Color(glow.r, glow.g, glow.b, 0.7f);
    halo.shape = eng::ParticleShape::Sphere;
    halo.radius = 0.05f;
    halo.maxParticles = 8;
    halo.material = Glow("MissileHalo");
}

eng::Template MissileTemplate(const MissileKind& kind, eng::Ref<Torvane::ProjectileTally> tally) {
    auto mesh = models::Missile(kind.model, kind.color);
    return eng::Template(std::string(kind.name) + " Missile", [mesh, kind, tally](eng::SceneObject& root) {
        root.SetLayer(Torvane::layers::kProjectiles);
        auto& body = root.AddComponent<eng::Rigidbody>();
        body.mass = 5;
        body.useGravity = false;  // the skimmer holds it over the ground
        body.continuousDetection = true;
        body.SetFreezeRotation(true);
        auto& sphere = root.AddComponent<eng::SphereCollider>();
        sphere.radius = 0.35f;
        auto& p = root.AddComponent<Torvane::SpawnedProjectileItem>();
        p.groundCheckDistance = 1.2f;
        p.gravityAdd = 0;
        p.moveInAir = true;
        kind.tune(p);
        root.AddComponent<Torvane::GroundSkimmer>();
        auto& bounds = root.AddComponent<Torvane::ProjectileBounds>();
        bounds.kind = kind.name;
        bounds.maxLifeTime = kind.lifeTime;
        bounds.tally = tally;
        eng::SceneObject& model = root.engine().CreateObject("Model", &root.transform());
        model.AddComponent<eng::MeshRenderer>().mesh = mesh;
        AddTrail(root, kind.color);
    });
}

}  // namespace

// Where a missile ends: a fireball, a white flash, dark smoke drifting up from it, and a crack.
eng::Template ExplosionTemplate() {
    struct Puff {
        const char* name;
        int count;
        float lifetime, speed, speedRandom, drag, gravity, size, endSize;
        Color color;
        bool glow;  // additive light, else see-through smoke
    };
    // Additive colours are dimmed: overlapping puffs add up, and at full strength burn to white.
    // clang-format off
    static constexpr Puff kPuffs[] = {
        {"Explosion", 40, 0.7f, 9, 5, 2, 0, 1.0f, 2.2f, Color(0.55f, 0.25f, 0.05f, 1), true},
        {"Flash", 3, 0.18f, 1, 0, 0, 0, 3, 1.4f, Color(0.6f, 0.55f, 0.4f, 1), true},
        {"Smoke", 14, 1.1f, 3, 2, 1.5f, -0.05f, 1.2f, 2.2f, Color(0.25f, 0.22f, 0.2f, 0.5f), false},
    };
    // clang-format on
    return eng::Template("Explosion", [](eng::SceneObject& root) {
        for (size_t i = 0; i < std::size(kPuffs); ++i) {
            const Puff& p = kPuffs[i];
            eng::SceneObject& o = i == 0 ? root : root.engine().CreateObject(p.name, &root.transform());
            auto& ps = o.AddComponent<eng::ParticleSystem>();
            ps.loop = false;
            ps.duration = 0.3f;
            ps.rateOverTime = 0;
            ps.bursts.push_back({0, p.count});
            ps.shape = eng::ParticleShape::Sphere;
            ps.startLifetime = p.lifetime;
            ps.startLifetimeRandom = p.lifetime * 0.3f;
            ps.startSpeed = p.speed;
            ps.startSpeedRandom = p.speedRandom;
            ps.drag = p.drag;
            ps.gravityModifier = p.gravity;
            ps.startSize = p.size;
            ps.endSizeMultiplier = p.endSize;
            ps.startColor = p.color;
            if (p.glow) {
                ps.material = Glow(p.name);
            } else {
                ps.material = eng::Material::Create(Color(1, 1, 1, 1), p.name);
                ps.material->transparent = true;
                ps.material->unlit = true;
            }
        }
        // The hit kart's own spin-out sound plays too; this is the missile's end, wherever it is.
        auto& blast = root.AddComponent<eng::AudioSource>();
        blast.clip = Sounds().itemHit;
        blast.pitch = 1.4f;
        blast.spatialBlend = 1;
        blast.minDistance = 6;
        blast.volume = 0.7f;
        root.AddComponent<Torvane::SelfDestruct>().lifeTime = 1.5f;
    });
}

RaceItems BuildRaceItems(eng::Engine& e) {
    eng::SceneObject& manager = e.CreateObject("Items");
    manager.AddComponent<Torvane::ItemManager>();
    RaceItems items;
    items.tally = &manager.AddComponent<Torvane::ProjectileTally>();
    eng::SceneObject& boost = e.CreateObject("Boost", &manager.transform());
    items.boost = &boost.AddComponent<Torvane::BoostItem>();
    items.boost->itemName = kItemNames[0];
    items.boost->boostAmount = 1.5f;
    items.boost->boostForce = 4;
    // Three kinds of missile: a homing one, a bouncing one and a fast one that only the walls stop.
    const MissileKind kinds[3] = {
        {kItemNames[1], 0, Color(0.9f, 0.2f, 0.15f), 6,
         [](Torvane::SpawnedProjectileItem& p) {
             p.startSpeed = 25;
             p.targetSpeed = 35;
             p.homingAccuracy = 6;
             p.isFollow = true;
             p.destroyOnWallHit = true;
         }},
        {kItemNames[2], 1, Color(0.2f, 0.5f, 0.95f), 6,
         [](Torvane::SpawnedProjectileItem& p) {
             p.startSpeed = 30;
             p.targetSpeed = 30;
             // A light pull towards a kart ahead; the walls do the rest.
             p.homingAccuracy = 2;
             p.maxHomingDist = 40;
             p.isFollow = true;
             p.maxBounces = 4;
         }},
        {kItemNames[3], 2, Color(0.95f, 0.8f, 0.1f), 4,
         [](Torvane::SpawnedProjectileItem& p) {
             p.startSpeed = 45;
             p.targetSpeed = 50;
             p.homingAccuracy = 6;
             p.maxHomingDist = 60;
             // Following: the road and the ramps it skims over never end it; walls and other
             // projectiles do.
             p.isFollow = true;
             p.destroyOnWallHit = true;
             p.destroyOnItemHit = true;
         }},
    };
    for (int i = 0; i < 3; ++i) {
        eng::SceneObject& o = e.CreateObject(kinds[i].name, &manager.transform());
        auto& item = o.AddComponent<Torvane::ProjectileItem>();
        item.itemName = kinds[i].name;
        item.spawnOffset = Vec3(0, 0.6f, 2.2f);
        item.itemPrefab = MissileTemplate(kinds[i], items.tally);
        items.missiles[i] = &item;
        items.tally->kinds[kinds[i].name];  // every kind reports, cast or not
    }
    return items;
}

}  // namespace content
