/*
 * Checks mesh, terrain and capsule colliders against heights and extents known from their input
 * data, using rays, resting balls and the captured log. Shape data is filled in after the
 * component is added, and the simulation or a query comes after that. Broken data is expected to
 * appear as an error in the log once steps run, and a broken mesh must also stay out of ray
 * queries until its data is replaced and marked dirty.
 */
#include <gtest/gtest.h>

#include <array>

#include "physics/PhysicsHarness.h"
#include "physics/TrackMesh.h"

using namespace eng;
using eng::test::EventRecorder;
using eng::test::PhysicsHarness;
using eng::test::TrackMesh;

namespace {

SceneObject& AddTrack(PhysicsHarness& h, const TrackMesh& track) {
    auto& o = h.engine.CreateObject("track");
    auto& mesh = o.AddComponent<MeshCollider>();
    mesh.vertices = track.vertices;
    mesh.indices = track.indices;
    return o;
}

// A 3 x 3 sample terrain, 20 x 20 m, with a raised centre, and a two-layer weight map whose
// right half (x > 10) is layer 1.
std::shared_ptr<TerrainData> SampleTerrain() {
    auto d = std::make_shared<TerrainData>();
    d->rows = d->columns = 3;
    // Row by row: the fifth value is the centre sample and the last one a corner. The centre is
    // expected to read back as 4, so the values are heights as they stand, not fractions of
    // size.y.
    d->heights = {0, 0, 0, 0, 4, 0, 0, 0, 1};
    d->size = {20, 4, 20};
    d->alphaRows = d->alphaColumns = 4;
    d->layers = 2;
    d->alphamap.resize(4 * 4 * 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            bool right = c >= 2;
            // The weights of a cell lie side by side, one per layer: row 1, column 2 starts at (1
            // * 4 + 2) * 2 = 12, with layer 0 at 12 and layer 1 at 13.
            d->alphamap[(r * 4 + c) * 2 + 0] = right ? 0.2f : 0.9f;
            d->alphamap[(r * 4 + c) * 2 + 1] = right ? 0.8f : 0.1f;
        }
    return d;
}

}  // namespace

TEST(ShapeTest, RaysFindTheTrackMeshSurfaceAndWalls) {
    PhysicsHarness h;
    TrackMesh track(200);
    auto& o = AddTrack(h, track);
    o.SetLayer(3);
    EXPECT_EQ(track.triangleCount(), 200u * 20u);
    RaycastHit hit;
    for (float z : {10.5f, 77.25f, 150.0f}) {
        Vec3 c = track.Centre(z);
        ASSERT_TRUE(h.world.Raycast(c + Vec3(1, 0.5f, 0), math::kDown, 1, &hit, LayerMask::Only(3))) << z;
        EXPECT_NEAR(hit.point.y, c.y, 0.05f);
        EXPECT_GT(hit.normal.y, 0.95f);
        EXPECT_EQ(hit.collider, o.GetComponent<Collider>());
        EXPECT_EQ(hit.rigidbody, nullptr);
        // Sideways to the left wall.
        ASSERT_TRUE(h.world.Raycast(c + Vec3(0, 1, 0), math::kLeft, 20, &hit, LayerMask::Only(3)));
        EXPECT_NEAR(hit.point.x, c.x - TrackMesh::kWidth / 2, 0.5f);
    }
    // The track is under this ray too, but it is on layer 3, which a mask of layer 0 alone leaves
    // out.
    EXPECT_FALSE(
        h.world.Raycast(track.Centre(50) + Vec3(0, 0.5f, 0), math::kDown, 1, &hit, LayerMask::Only(0)));
}

TEST(ShapeTest, BodiesRestOnTheMeshAndReportContacts) {
    PhysicsHarness h;
    TrackMesh track(50);
    auto& o = AddTrack(h, track);
    auto& ball = h.Sphere(track.Centre(25) + Vec3(0, 2, 0));
    auto& rec = ball.AddComponent<EventRecorder>();
    h.Simulate(2);
    EXPECT_EQ(rec.begins, 1) << "rolling on the mesh stays one contact";
    // The first record is the begin, and each later step should add one persist: a contact begun
    // at step 30 of 100 gives 70. A step without contact would break the sum.
    EXPECT_EQ(rec.persists, static_cast<int>(h.steps() - rec.records.front().step));
    EXPECT_EQ(rec.lastBegin.collider, o.GetComponent<Collider>());
    // The ball may have rolled along the track, so the road height is taken at its present z; its
    // centre rests one radius, 0.5, above that.
    EXPECT_NEAR(ball.transform().position().y, track.Centre(ball.transform().position().z).y + 0.5f, 0.1f);
}

TEST(ShapeTest, BadMeshIsReportedAndLeftOut) {
    struct Case {
        const char* name;
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        const char* message;
    };
    const Case cases[] = {
        {"index past the vertices",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {0, 1, 3},
         "indices[2] = 3 is past the 3 vertices"},
        {"not triangles", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "indices holds 2 entries"},
        {"no triangles", {}, {}, "indices holds 0 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the harness so that it outlives it and is already capturing when the
        // engine is created.
        ScopedLogCapture log;
        PhysicsHarness h;
        auto& o = h.engine.CreateObject("bad mesh");
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.vertices = c.vertices;
        mesh.indices = c.indices;
        // Several steps, so that a message repeated on every step would show up in the count
        // below.
        h.Steps(3);
        EXPECT_TRUE(log->Contains(std::string("MeshCollider on 'bad mesh': ") + c.message, LogLevel::Error))
            << (log->Messages().empty() ? "" : log->Messages().front());
        EXPECT_EQ(log->Messages().size(), 1u) << "reported once";
        // The point (0.2, 0.2) is inside the triangle assigned below, since 0.2 + 0.2 is less than
        // 1, so this miss comes from the left-out shape and not from the aim.
        EXPECT_FALSE(h.world.Raycast({0.2f, 1, 0.2f}, math::kDown, 5));
        // Fixed data is picked up after MarkShapeDirty.
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        mesh.indices = {0, 1, 2};
        mesh.MarkShapeDirty();
        h.Steps(1);
        EXPECT_TRUE(h.world.Raycast({0.2f, 1, 0.2f}, math::kDown, 5));
    }
}

TEST(ShapeTest, TerrainHeightsMatchRaysAndWeightsReadBack) {
    PhysicsHarness h;
    auto& o = h.engine.CreateObject("terrain");
    o.transform().SetPosition({100, 5, 200});
    auto& terrain = o.AddComponent<TerrainCollider>();
    terrain.data = SampleTerrain();
    const TerrainData& d = *terrain.data;
    // Points on and between the samples, including both triangles of a cell.
    const Vec2 spots[] = {{10, 10}, {0, 0}, {5, 5}, {7, 3}, {3, 7}, {15, 12}, {19.5f, 19.5f}};
    for (Vec2 s : spots) {
        RaycastHit hit;
        ASSERT_TRUE(h.world.Raycast({100 + s.x, 50, 200 + s.y}, math::kDown, 100, &hit)) << s.x << "," << s.y;
        // HeightAt takes coordinates relative to the terrain's corner and returns a height without
        // the object's position, so 5 is added here, and 100 and 200 in the ray.
        EXPECT_NEAR(hit.point.y, 5 + d.HeightAt(s.x, s.y), 1e-3f) << s.x << "," << s.y;
        EXPECT_EQ(hit.collider, &terrain);
    }
    EXPECT_NEAR(d.HeightAt(10, 10), 4.0f, 1e-5f);
    // Weights: the left half is mostly layer 0, the right half layer 1; outside clamps to the edge.
    EXPECT_FLOAT_EQ(terrain.WeightAt({103, 0, 205}, 0), 0.9f);
    // WeightAt takes world positions, unlike HeightAt: 117 - 100 = 17 is past the middle at 10, in
    // layer 1's half.
    EXPECT_FLOAT_EQ(terrain.WeightAt({117, 0, 205}, 1), 0.8f);
    EXPECT_FLOAT_EQ(terrain.WeightAt({500, 0, -50}, 1), 0.8f);
    EXPECT_FLOAT_EQ(terrain.WeightAt({117, 0, 205}, 2), 0.0f) << "no such layer";
    // A ball comes to rest on the terrain's flat corner.
    auto& ball = h.Sphere({101, 8, 201});
    h.Simulate(2);
    // The terrain object lies at y = 5, the corner adds 0 and the ball's radius 0.5.
    EXPECT_NEAR(ball.transform().position().y, 5.5f, 0.1f);
}

TEST(ShapeTest, BadTerrainIsReported) {
    ScopedLogCapture log;
    PhysicsHarness h;
    auto& o = h.engine.CreateObject("hill");
    auto& terrain = o.AddComponent<TerrainCollider>();
    terrain.data = SampleTerrain();
    terrain.data->heights.pop_back();
    h.Steps(1);
    EXPECT_TRUE(log->Contains("TerrainCollider on 'hill': heights holds 8 values, rows x columns is 9",
                              LogLevel::Error));
}

TEST(ShapeTest, CapsuleHeightIsEndToEnd) {
    PhysicsHarness h;
    const int directions[] = {0, 1, 2};
    for (int dir : directions) {
        auto& o = h.engine.CreateObject("capsule");
        // Ten metres apart along x, so that the closest hit of each ray below belongs to a known
        // capsule: the one along x at 0, along y at 10, along z at 20.
        o.transform().SetPosition({dir * 10.0f, 0, 0});
        auto& cap = o.AddComponent<CapsuleCollider>();
        cap.radius = 0.5f;
        // The height includes both caps: 2 m of straight side plus a radius of 0.5 at each end.
        cap.height = 3;
        cap.direction = dir;
    }
    RaycastHit hit;
    // Along its own axis each capsule reaches 1.5 from its centre; across, 0.5.
    ASSERT_TRUE(h.world.Raycast({-5, 0, 0}, math::kRight, 20, &hit));
    EXPECT_NEAR(hit.point.x, -1.5f, 1e-3f);
    ASSERT_TRUE(h.world.Raycast({10, 5, 0}, math::kDown, 20, &hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    ASSERT_TRUE(h.world.Raycast({20, 0, -5}, math::kForward, 20, &hit));
    EXPECT_NEAR(hit.point.z, -1.5f, 1e-3f);
    ASSERT_TRUE(h.world.Raycast({20, 5, 0}, math::kDown, 20, &hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 0.01f);  // Bullet's convex ray cast is this close on round shapes
}
