// The garage's upgrades change the race: each stat raises its own figure on the player's vehicle
// and nothing else, a fully upgraded vehicle finishes the same race sooner, and no upgrade lifts
// a slow vehicle past a stock fast one.
#include <gtest/gtest.h>

#include "content/scenes/RaceData.h"
#include "kart/PoseDigest.h"
#include "support/RaceFixture.h"

namespace {

// Stores the levels of the first vehicle (garage index 0) in the fixture's save.
void Upgrade(RaceFixture& f, upgrades::Levels l) {
    eng::SettingsStore& store = f.engine.Service<eng::SettingsStore>();
    store.SetInt("PlayerSpeedUpgrade0", l.speed);
    store.SetInt("PlayerBrakingUpgrade0", l.braking);
    store.SetInt("PlayerHandlingUpgrade0", l.handling);
}

struct Figures {
    float maxSpeed, brakeForce, maxSteer, minSteer;
};

Figures PlayerFigures(upgrades::Levels l) {
    RaceFixture f;
    Upgrade(f, l);
    f.Start(2);
    const Torvane::Kart& k = f.player();
    return {k.maxSpeed, k.brakeForce, k.maxSteer, k.minSteer};
}

}  // namespace

TEST(UpgradeTest, EachStatRaisesOnlyItsOwnFigures) {
    const Figures stock = PlayerFigures({});
    struct Case {
        const char* name;
        upgrades::Levels levels;
        float speed, braking, steering;  // expected factors on the stock figures
    };
    const Case cases[] = {
        {"speed 3", {3, 0, 0}, 1.09f, 1, 1},
        {"braking 2", {0, 2, 0}, 1, 1.16f, 1},
        {"handling 1", {0, 0, 1}, 1, 1, 1.05f},
        {"all three", {3, 3, 3}, 1.09f, 1.24f, 1.15f},
        {"a stored level past the top counts as the top", {7, 0, 0}, 1.09f, 1, 1},
        {"and one below nothing as none", {-2, 0, 0}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Figures got = PlayerFigures(c.levels);
        EXPECT_NEAR(got.maxSpeed, stock.maxSpeed * c.speed, 1e-3f);
        EXPECT_NEAR(got.brakeForce, stock.brakeForce * c.braking, 1e-4f);
        EXPECT_NEAR(got.maxSteer, stock.maxSteer * c.steering, 1e-4f);
        EXPECT_NEAR(got.minSteer, stock.minSteer * c.steering, 1e-4f);
    }
}

TEST(UpgradeTest, AFullyUpgradedVehicleFinishesTheSameRaceSoonerAndTheFieldIsNotUpgraded) {
    struct Run {
        float time = 0;
        uint64_t digest = 0;
        float computerTopSpeed = 0;
    };
    auto race = [](upgrades::Levels l) {
        RaceFixture f(true, 4);
        Upgrade(f, l);
        f.Start(2);
        Run r;
        for (eng::SceneObject* o : f.engine.FindAllWithTag("AiCar"))
            if (auto* k = o->GetComponent<Torvane::Kart>()) r.computerTopSpeed += k->maxSpeed;
        f.run.RunUntil([&] { return f.progress(*f.race().player).finished; }, 120);
        r.time = f.progress(*f.race().player).finishTime;
        r.digest = Torvane::KartPoseDigest(f.engine);
        return r;
    };
    const Run stock = race({}), full = race({3, 3, 3});
    ASSERT_GT(stock.time, 0);
    ASSERT_GT(full.time, 0);
    EXPECT_NE(stock.digest, full.digest);
    EXPECT_LT(full.time, stock.time - 0.5f);
    EXPECT_FLOAT_EQ(full.computerTopSpeed, stock.computerTopSpeed);
}

// A class apart on the garage's speed bar (0.2 or more) stays apart on top speed, whatever the
// slower one has bought.
TEST(UpgradeTest, NoUpgradeLiftsASlowVehiclePastAStockFastOne) {
    const content::RaceData& data = content::LoadRaceData();
    for (size_t slow = 0; slow < data.vehicles.size(); ++slow)
        for (size_t fast = 0; fast < data.vehicles.size(); ++fast) {
            if (data.vehicles[fast].speed < data.vehicles[slow].speed + 0.2f - 1e-4f) continue;
            const float upgraded =
                data.presets[slow].speedPreset->maxSpeed * upgrades::SpeedFactor(upgrades::kTopLevel);
            EXPECT_LT(upgraded, data.presets[fast].speedPreset->maxSpeed)
                << data.vehicles[slow].name << " against " << data.vehicles[fast].name;
        }
}
