#include "content/scenes/RaceItems.h"

#include <functional>
#include <string>

#include "content/models/Models.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/SceneParts.h"
#include "control/ItemCaster.h"
#include "control/ProjectileKeeping.h"
#include "control/SpawnedProjectileItem.h"
#include "kart/Layers.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

// A missile: a rigid body with a sphere, the projectile component and a model. It skims the
// ground at a fixed height and ends after a few seconds or when it leaves the track.
struct MissileKind {
    const char* name;
    Color color;
    float lifeTime;
    std::function<void(Torvane::SpawnedProjectileItem&)> tune;
};

eng::Template MissileTemplate(const MissileKind& kind, eng::Ref<Torvane::ProjectileTally> tally) {
    auto mesh = models::Missile(kind.color);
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
    });
}

}  // namespace

eng::Template ExplosionTemplate() {
    return eng::Template("Explosion", [](eng::SceneObject& root) {
        auto& ps = root.AddComponent<eng::ParticleSystem>();
        ps.loop = false;
        ps.duration = 0.3f;
        ps.rateOverTime = 0;
        ps.bursts.push_back({0, 40});
        ps.startLifetime = 0.8f;
        ps.startSpeed = 8;
        ps.startSpeedRandom = 4;
        ps.startSize = 0.9f;
        ps.endSizeMultiplier = 2.5f;
        ps.startColor = Color(1.0f, 0.55f, 0.1f, 1);
        ps.shape = eng::ParticleShape::Sphere;
        auto mat = eng::Material::Create(Color(1, 1, 1, 1), "Explosion");
        mat->transparent = true;
        mat->additive = true;
        mat->unlit = true;
        ps.material = mat;
        root.AddComponent<SelfDestruct>().lifeTime = 1.5f;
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
        {kItemNames[1], Color(0.9f, 0.2f, 0.15f), 6,
         [](Torvane::SpawnedProjectileItem& p) {
             p.startSpeed = 25;
             p.targetSpeed = 35;
             p.homingAccuracy = 6;
             p.isFollow = true;
             p.destroyOnWallHit = true;
         }},
        {kItemNames[2], Color(0.2f, 0.5f, 0.95f), 6,
         [](Torvane::SpawnedProjectileItem& p) {
             p.startSpeed = 30;
             p.targetSpeed = 30;
             // A light pull towards a kart ahead; the walls do the rest.
             p.homingAccuracy = 2;
             p.maxHomingDist = 40;
             p.isFollow = true;
             p.maxBounces = 4;
         }},
        {kItemNames[3], Color(0.95f, 0.8f, 0.1f), 4,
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
