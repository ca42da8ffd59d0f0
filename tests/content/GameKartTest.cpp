/*
 * Builds one kart in a headless engine and compares the meshes hanging under its visual holder
 * with meshes made directly by the model functions. Race data supplies the vehicle and the rider,
 * BuildGameKart assembles the objects, and one frame runs before any mesh is read. The expected
 * meshes come from the same style names and colours.
 */
#include <gtest/gtest.h>

#include "content/models/Models.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/GameKart.h"
#include "content/scenes/RaceData.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/render/MeshRenderer.h"

using namespace content;

namespace {
// A missing path throws with its name, so the test fails with a reason. The object found must
// carry a MeshRenderer with a mesh.
const eng::Mesh& MeshAt(const eng::Transform& from, std::string_view path) {
    const eng::Transform* t = from.Find(path);
    if (!t) throw std::runtime_error("no " + std::string(path));
    return *t->object().GetComponent<eng::MeshRenderer>()->mesh;
}
}  // namespace

// The kart's models wait for their first read (a draw); when read they are the vehicle's and the
// rider's own, whichever part is read first.
TEST(GameKartTest, TheModelIsTheVehiclesAndTheRidersWhenFirstRead) {
    const RaceData& data = LoadRaceData();
    // These are fatal checks because entries 1 and 0 are indexed just below.
    ASSERT_GE(data.vehicles.size(), 2u);
    ASSERT_GE(data.animals.size(), 1u);
    const VehicleInfo& vehicle = data.vehicles[1];
    const AnimalInfo& rider = data.animals[0];
    eng::Engine engine({.seed = 1});
    InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
    eng::HeadlessRunner run(engine);
    GameKartOptions o;
    o.name = "Kart";
    o.vehicle = &vehicle;
    o.riders = {&rider};
    const Torvane::StandardKart kart = BuildGameKart(engine, o, nullptr);
    run.RunFrames(1);

    const models::VehicleMeshes want = models::Vehicle(vehicle.model);
    const eng::Mesh& details = MeshAt(*kart.visualHolder, "Model/Details");
    const eng::Mesh& body = MeshAt(*kart.visualHolder, "Model/Body");
    // Without this, two empty meshes would pass the comparisons that follow.
    EXPECT_GT(details.vertexCount(), 0);
    EXPECT_EQ(details.vertices(), want.details->vertices());
    EXPECT_EQ(details.colors(), want.details->colors());
    EXPECT_EQ(body.vertices(), want.body->vertices());
    EXPECT_EQ(body.triangles(), want.body->triangles());
    EXPECT_EQ(MeshAt(*kart.visualHolder, "Model/Riders/" + rider.name).vertices(),
              models::Rider(rider.model, rider.color, rider.accent)->vertices());
}
