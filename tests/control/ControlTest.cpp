#include <gtest/gtest.h>

#include "control/BasicWaypoint.h"
#include "control/InputManager.h"
#include "control/ItemCaster.h"
#include "control/SpawnedProjectileItem.h"
#include "kart/KartFixture.h"
#include "kart/Layers.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/input/ScriptedInput.h"
#include "support/RaceFixture.h"

using namespace Torvane;
using eng::Vec3;

TEST(ControlStateTest, LastPressedDirectionWinsAndKeysCallTheHandlers) {
    RaceFixture f;
    f.Start(1);
    f.RunPastCountdown();
    auto* input = f.engine.FindObjectOfType<InputManager>();
    input->LeftDown();
    input->RightDown();
    input->RightUp();
    EXPECT_EQ(InputManager::controls(f.engine).steerInput,
              0.0f);  // left is still held, but the last release wins
    // A key pressed and released in one frame ends released; W drives the player's kart.
    f.input->PressKey(eng::Key::W);
    f.run.RunFrames(1);
    EXPECT_EQ(InputManager::controls(f.engine).accelInput, 1.0f);
    EXPECT_EQ(f.player().accelInput, 1.0f);
    f.input->TapKey(eng::Key::D);
    f.run.RunFrames(1);
    EXPECT_EQ(InputManager::controls(f.engine).steerInput, 0.0f);
    f.input->ReleaseKey(eng::Key::W);
    f.run.RunFrames(1);
    EXPECT_EQ(f.player().accelInput, 0.0f);
}

TEST(ControlStateTest, AnInactiveKartStoresZerosAndRaisesNoPressUntilActive) {
    RaceFixture f;
    f.Start(1);
    f.RunPastCountdown();
    Kart& k = f.player();
    k.active = false;
    InputManager::controls(f.engine).accelInput = 1;
    InputManager::controls(f.engine).driftButton = true;
    f.run.RunFrames(2);
    EXPECT_EQ(k.accelInput, 0.0f);
    EXPECT_FALSE(k.driftButton);
    k.active = true;
    f.run.RunFrames(1);
    EXPECT_EQ(k.accelInput, 1.0f);
    EXPECT_TRUE(k.driftButtonDown);  // the held button counts as pressed on the first active frame
}

#include "control/ItemWorld.h"

TEST(ItemTest, CastingNeedsAmmoTimeAnActiveKartAndNoSpin) {
    ItemWorld w;
    w.run.RunFrames(30);
    w.caster->GiveItem(w.boost, 3);
    w.caster->Cast();
    EXPECT_EQ(w.caster->ammo, 2);
    w.caster->Cast();  // within the minimum interval
    EXPECT_EQ(w.caster->ammo, 2);
    w.run.RunSeconds(0.2);
    w.a.kart->active = false;
    w.caster->Cast();
    EXPECT_EQ(w.caster->ammo, 2);
    w.a.kart->active = true;
    w.a.kart->SpinOut(Kart::SpinAxis::Yaw, 1);
    w.caster->Cast();
    EXPECT_EQ(w.caster->ammo, 2);
    w.run.RunSeconds(2);
    int casts = 0;
    w.caster->castEvent.AddListener([&] { ++casts; });
    w.a.kart->canBoost = false;
    float reserve = w.a.kart->boostReserve;
    w.caster->Cast();
    EXPECT_EQ(w.caster->ammo, 1);
    EXPECT_EQ(casts, 1);
    EXPECT_EQ(w.a.kart->boostReserve, reserve);  // no effect beyond the ammo and the event
}

TEST(ItemTest, LookupsAndGivingRules) {
    ItemWorld w;
    w.run.RunFrames(1);
    EXPECT_EQ(w.manager->items.size(), 2u);
    EXPECT_EQ(w.manager->GetItem("boost"), w.boost);  // item name, any case
    EXPECT_EQ(w.manager->GetItem("TURBO"), w.boost);  // object name
    EXPECT_EQ(w.manager->GetItem("nothing"), nullptr);
    w.caster->GiveItem(w.boost, 2);
    w.caster->GiveItem(w.missile, 1, false);  // still holding ammo: refused
    EXPECT_EQ(w.caster->item.get(), w.boost);
    w.caster->GiveItem(w.missile, 1, true);
    EXPECT_EQ(w.caster->item.get(), w.missile);
}

TEST(ProjectileTest, CasterProtectionHomingAndContactRules) {
    ItemWorld w;
    Shot shot;
    w.missile->itemPrefab = ProjectileTemplate(shot, [](SpawnedProjectileItem& p) {
        p.isFollow = true;
        p.homingAccuracy = 10;  // homes onto the kart ahead
    });
    int booms = 0;
    InputManager::controls(w.engine).explosionParticle =
        eng::Template("Boom", [&](eng::SceneObject&) { ++booms; });
    w.run.RunFrames(30);
    eng::ScopedLogCapture log;
    w.caster->GiveItem(w.missile, 1);
    w.caster->Cast();
    ASSERT_TRUE(w.missile->spawnedItem);
    auto* p = w.missile->spawnedItem->GetComponent<SpawnedProjectileItem>();
    // Kart B is straight ahead: the projectile homes onto it.
    EXPECT_EQ(p->targetKart.get(), w.b.kart);
    EXPECT_TRUE(log->Contains("Set Homing Target"));
    w.run.RunUntil([&] { return w.b.kart->spinningOut; }, 3);
    EXPECT_TRUE(w.b.kart->spinningOut);
    w.run.RunFrames(2);
    EXPECT_FALSE(w.missile->spawnedItem);
    EXPECT_EQ(shot.destroyed, 1);
    EXPECT_EQ(booms, 1);                  // the explosion is left where it was destroyed
    EXPECT_FALSE(w.a.kart->spinningOut);  // the caster was never touched
}

namespace {
// A flat world with one standard kart driving towards one waypoint (and an optional wall).
struct DriverWorld {
    eng::Engine engine;
    eng::HeadlessRunner run{engine};
    BasicWaypointFollower* driver = nullptr;
    DriverWorld(const Vec3& waypoint, bool wallAhead) {
        engine.Install(std::make_unique<eng::PhysicsWorld>());
        eng::Engine::CreationBatch batch(engine);
        CreateBox(engine, "Ground", Vec3(0, -0.5f, 0), Vec3(200, 1, 200));
        if (wallAhead) CreateBox(engine, "Wall", Vec3(0, 1, 2.5f), Vec3(20, 3, 1));
        eng::SceneObject& wp = engine.CreateObject("Waypoint");
        wp.transform().SetPosition(waypoint);
        auto& point = wp.AddComponent<BasicWaypoint>();
        BuildStandardKart(engine, {}, [&](StandardKart& k) {
            driver = &k.object->AddComponent<BasicWaypointFollower>();
            driver->targetPoint = &point;
        });
    }
};
}  // namespace

TEST(AiDriverTest, TargetsFollowTheAimPoint) {
    struct Case {
        Vec3 aim;  // relative to a kart facing +z
        float accel, brake, steer;
    };
    const Case cases[] = {
        {Vec3(0, 0, 20), 1, 0, 0},       // straight ahead
        {Vec3(20, 0, 0), 0.5f, 0, 1},    // abeam on the right: least throttle, full lock
        {Vec3(-20, 0, 0), 0.5f, 0, -1},  // abeam on the left
        {Vec3(0, 0, -20), 0.5f, 0, 1},   // behind: full lock right (the sign of 0), brake 0 at rest
    };
    for (const Case& c : cases) {
        DriverWorld w(c.aim + Vec3(0, 0.6f, 0), false);
        BasicWaypointFollower* driver = w.driver;
        w.run.RunFrames(1);
        EXPECT_NEAR(driver->targetAccel, c.accel, 0.05f) << c.aim.x << "," << c.aim.z;
        EXPECT_NEAR(driver->targetBrake, c.brake, 0.05f);
        EXPECT_NEAR(driver->targetSteer, c.steer, 0.05f);
    }
}

TEST(AiDriverTest, AStuckKartBacksOutThenDrivesOn) {
    DriverWorld w(Vec3(3, 0.6f, 40), /*wallAhead=*/true);
    BasicWaypointFollower* driver = w.driver;
    eng::HeadlessRunner& run = w.run;
    eng::Engine& engine = w.engine;
    run.RunUntil([&] { return driver->reversing; }, 5);
    ASSERT_TRUE(driver->reversing);
    EXPECT_GT(engine.time().sinceLevelLoad(), 3.0f);
    // From the next frame: full brake, no throttle, steering away from the aim point's side.
    EXPECT_EQ(std::fabs(driver->reverseSteer), 1.0f);
    run.RunFrames(1);
    EXPECT_EQ(driver->targetAccel, 0.0f);
    EXPECT_EQ(driver->targetBrake, 1.0f);
    EXPECT_EQ(driver->targetSteer, driver->reverseSteer);
    run.RunUntil([&] { return !driver->reversing; }, 2);
    EXPECT_FALSE(driver->reversing);
}
