#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/RaceData.h"
#include "control/KartRespawner.h"
#include "support/RaceFixture.h"

namespace {

using Torvane::KartRespawner;
using Torvane::RouteProgress;

// Back on the road of its route at `at` metres, facing along it, nearly at rest.
void ExpectBackOnTheRoute(RaceFixture& f, eng::SceneObject& kart, float at) {
    RouteProgress& p = f.progress(kart);
    EXPECT_TRUE(p.tracked);
    EXPECT_NEAR(p.progress, at, 2.0f);
    EXPECT_LT(eng::math::Distance(kart.transform().position(), f.RoutePoint(kart, at, 0, 0.6f)), 7.0f);
    EXPECT_LT(eng::math::Magnitude(kart.GetComponent<Torvane::Kart>()->rb->velocity()), 2.0f);
    const Torvane::RouteSample& s = p.route->samples[p.sample];
    EXPECT_GT(eng::math::Dot(kart.GetComponent<Torvane::Kart>()->forwardDir, s.forward), 0.95f);
}

}  // namespace

// A kart that has left its track comes back at the last checkpoint it passed, whether it fell,
// dropped below the kill height or sat off the road, or its player pressed reset.
TEST(RespawnTest, AKartOffItsTrackComesBackAtItsLastCheckpoint) {
    enum class Off { OverTheEdge, BelowKillHeight, TrappedOffRoad, ResetButton };
    struct Case {
        const char* name;
        int mode;
        Off off;
        double within;  // seconds
    };
    for (const Case& c : {Case{"dropped over the edge", 2, Off::OverTheEdge, 1.0},
                          Case{"below the kill height", 2, Off::BelowKillHeight, 0.1},
                          Case{"at rest in the free-mode arena", 1, Off::TrappedOffRoad, 5.0},
                          Case{"reset button, off the road", 1, Off::ResetButton, 0.1}}) {
        SCOPED_TRACE(c.name);
        RaceFixture f;
        f.Start(1, c.mode);
        eng::SceneObject& kart = *f.race().player;
        RouteProgress& p = f.progress(kart);
        auto& respawner = *kart.GetComponent<KartRespawner>();
        // Some way round, past a few checkpoints.
        f.DriveAlongRoute(kart, p.progress, 100);
        const int passed = p.lastCheckpoint;
        ASSERT_GE(passed, 1);
        const float checkpoint = p.route->checkpoints[static_cast<size_t>(passed)];
        const float side = p.route->samples[p.sample].roadHalfWidth + p.route->corridorMargin + 8;
        switch (c.off) {
            case Off::OverTheEdge:
                kart.transform().SetPosition(f.RoutePoint(kart, 110, side, 1));
                break;
            case Off::BelowKillHeight:
                kart.transform().SetPosition(eng::Vec3(0, p.route->killHeight - 1, 0));
                break;
            case Off::TrappedOffRoad:
            case Off::ResetButton:
                kart.transform().SetPosition(f.RoutePoint(kart, 110, 40, 0.7f));
                break;
        }
        if (c.off == Off::ResetButton) {
            f.run.RunFrames(2);
            f.race().ResetAtPosition();
            EXPECT_FALSE(f.race().resetBtn->activeSelf());
        }
        f.run.RunUntil([&] { return respawner.respawns > 0; }, c.within);
        ASSERT_EQ(respawner.respawns, 1);
        ExpectBackOnTheRoute(f, kart, checkpoint);
        EXPECT_EQ(p.lastCheckpoint, passed);  // its checkpoints stay passed
        // For a moment nothing spins it out.
        kart.GetComponent<Torvane::Kart>()->SpinOut(Torvane::Kart::SpinAxis::Yaw, 1);
        EXPECT_FALSE(kart.GetComponent<Torvane::Kart>()->spinningOut);
    }
}

// A checkpoint stands every checkpointSpacing metres of route from the start line, on a loop and
// on an open road alike. The ones a kart has driven past are passed, no more and no fewer, and a
// respawn brings it back at the last of them, as high above the road as the spawn stands.
TEST(RespawnTest, CheckpointsAreCountedAsPassedAndARespawnStandsAtTheLastAtSpawnHeight) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        RaceFixture f;
        f.Start(level);
        eng::SceneObject& kart = *f.race().player;
        RouteProgress& p = f.progress(kart);
        const Torvane::RaceRoute& route = *p.route;
        const float spacing = content::LoadRaceData().layouts[static_cast<size_t>(level)].checkpointSpacing;
        // How high the spawn stands above the road at the start line.
        const Torvane::RouteSample& start = route.samples[route.SampleIndexAt(route.DistanceOf(0))];
        const eng::Vec3 spawn = f.race().levels[static_cast<size_t>(level - 1)].spawnPoint->position();
        const float spawnHeight = eng::math::Dot(spawn - start.center, start.up);
        ASSERT_GT(spawnHeight, 0.3f);

        f.DriveAlongRoute(kart, p.progress, 3.5f * spacing);
        const int behind = static_cast<int>(std::floor(p.bestProgress / spacing));
        ASSERT_EQ(behind, 3) << p.bestProgress;
        EXPECT_EQ(p.lastCheckpoint, behind - 1);

        kart.GetComponent<KartRespawner>()->Respawn();
        const float at = spacing * static_cast<float>(behind);
        EXPECT_NEAR(p.progress, at, 0.01f);
        const Torvane::RouteSample& s = route.samples[route.SampleIndexAt(route.DistanceOf(at))];
        EXPECT_NEAR(eng::math::Dot(kart.transform().position() - s.center, s.up), spawnHeight, 0.05f);
    }
}

// A respawn onto a checkpoint where another kart stands comes back a lane beside it, clear of it
// and still on the road, not inside it.
TEST(RespawnTest, ARespawnWhereAKartStandsComesBackInTheNextLane) {
    RaceFixture f;
    f.Start(1);
    eng::SceneObject& kart = *f.race().player;
    RouteProgress& p = f.progress(kart);
    f.DriveAlongRoute(kart, p.progress, 100);
    ASSERT_GE(p.lastCheckpoint, 1);
    const Torvane::RaceRoute& route = *p.route;
    const float at = route.checkpoints[static_cast<size_t>(p.lastCheckpoint)];
    const Torvane::RouteSample& s = route.samples[route.SampleIndexAt(route.DistanceOf(at))];
    eng::SceneObject& other = *f.engine.FindWithTag("AiCar");
    other.transform().SetPosition(s.center + s.up * 0.6f);
    auto& respawner = *kart.GetComponent<KartRespawner>();
    respawner.Respawn();
    const eng::Vec3 back = kart.transform().position();
    const float aside = eng::math::Dot(back - s.center, s.right);
    EXPECT_NEAR(std::fabs(aside), respawner.laneSpacing, 0.05f);
    EXPECT_LT(std::fabs(aside), s.roadHalfWidth);
    EXPECT_GT(eng::math::Distance(back, other.transform().position()), 2.0f);
}

// Every computer kart of a level comes back too, and is sent on along the route.
TEST(RespawnTest, AComputerKartThatFallsDrivesOnFromItsCheckpoint) {
    RaceFixture f;
    f.Start(4);
    f.run.RunSeconds(12);
    eng::SceneObject* ai = nullptr;
    for (auto* o : f.engine.FindAllWithTag("AiCar"))
        if (o->GetComponent<Torvane::Kart>()) ai = o;
    ASSERT_NE(ai, nullptr);
    RouteProgress& p = f.progress(*ai);
    const float before = p.progress;
    ai->transform().SetPosition(ai->transform().position() + eng::Vec3(0, -30, 0));
    f.run.RunSeconds(0.5);
    EXPECT_EQ(ai->GetComponent<KartRespawner>()->respawns, 1);
    f.run.RunSeconds(6);
    EXPECT_GT(p.progress, before + 20);  // and drives on
}
