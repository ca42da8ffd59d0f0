#pragma once
// A flat world with two standard karts (an item caster on the first, the second 15 m ahead) and
// the scene's items: the shared fixture of the item and projectile tests.
#include "control/ItemCaster.h"
#include "control/SpawnedProjectileItem.h"
#include "kart/KartFixture.h"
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
