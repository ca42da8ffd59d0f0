#pragma once
// A flat world with two standard karts (an item caster on the first, the second 15 m ahead) and
// the scene's items: the shared fixture of the item and projectile tests.
#include <functional>

#include "control/ItemCaster.h"
#include "control/SpawnedProjectileItem.h"
#include "kart/KartFixture.h"
#include "kart/Layers.h"
#include "platform/app/HeadlessRunner.h"

// A flat world with two standard karts, an item caster on the first and the scene's items.
using namespace Torvane;
using eng::Vec3;

struct ItemWorld {
    eng::Engine engine;
    eng::HeadlessRunner run{engine};
    StandardKart a, b;
    ItemCaster* caster = nullptr;
    ItemManager* manager = nullptr;
    BoostItem* boost = nullptr;
    ProjectileItem* missile = nullptr;
    // `bodyOfA` shapes the caster's body: a sphere, or two capsule bumpers like the game's karts.
    explicit ItemWorld(StandardKartOptions bodyOfA = {.name = "A"}) {
        engine.Install(std::make_unique<eng::PhysicsWorld>());
        eng::Engine::CreationBatch batch(engine);
        CreateBox(engine, "Ground", Vec3(0, -0.5f, 0), Vec3(400, 1, 400));
        a = BuildStandardKart(engine, bodyOfA,
                              [this](StandardKart& k) { caster = &k.object->AddComponent<ItemCaster>(); });
        b = BuildStandardKart(engine, {.name = "B", .position = Vec3(0, 0, 15)});
        eng::SceneObject& items = engine.CreateObject("Items");
        manager = &items.AddComponent<ItemManager>();
        eng::SceneObject& bo = engine.CreateObject("Turbo", &items.transform());
        boost = &bo.AddComponent<BoostItem>();
        boost->itemName = "Boost";
        eng::SceneObject& mo = engine.CreateObject("Missile", &items.transform());
        missile = &mo.AddComponent<ProjectileItem>();
        missile->itemName = "Rocket";
    }
};

struct Shot {
    int destroyed = 0, bounces = 0;
};

// A projectile template with the given tuning and more components; counts its bounces and its end.
inline eng::Template ProjectileTemplate(Shot& shot, std::function<void(SpawnedProjectileItem&)> tune,
                                        std::function<void(eng::SceneObject&)> more = {}) {
    return eng::Template("Shot", [&shot, tune, more](eng::SceneObject& root) {
        root.SetLayer(layers::kProjectiles);
        auto& body = root.AddComponent<eng::Rigidbody>();
        body.SetFreezeRotation(true);
        root.AddComponent<eng::SphereCollider>().radius = 0.3f;
        auto& p = root.AddComponent<SpawnedProjectileItem>();
        p.startSpeed = 20;
        p.targetSpeed = 20;
        p.homingAccuracy = 0;
        tune(p);
        p.collideEvent.AddListener([&shot] { ++shot.bounces; });
        p.destroyEvent.AddListener([&shot] { ++shot.destroyed; });
        if (more) more(root);
    });
}
