// Ground check: contact, compression, surfaces, corner casts and the one-cast modes.
#include <gtest/gtest.h>

#include "KartHarness.h"
#include "kart/GroundSurface.h"
#include "kart/Layers.h"

namespace kart_test {
namespace {

using namespace Torvane;
using eng::math::IsFinite;

std::shared_ptr<GroundSurfacePreset> Surface(float friction, float speed, bool alwaysSlide = false) {
    auto p = std::make_shared<GroundSurfacePreset>();
    p->friction = friction;
    p->speed = speed;
    p->alwaysSlide = alwaysSlide;
    return p;
}

TEST(GroundTest, RestsOnItsSuspensionOnFlatGround) {
    KartHarness h;
    eng::SceneObject& floor = h.CreateFloor();
    auto k = h.AddKart();
    h.Settle(2);
    EXPECT_TRUE(k.kart->grounded);
    EXPECT_FALSE(k.kart->airGrounded);
    // Spring 50 (1 - c/2) against gravity 19.81 and the stick pull 100 (c - 0.5): c = 0.64.
    EXPECT_NEAR(k.kart->compression, 80.19f / 125.0f, 0.01f);
    EXPECT_NEAR(k.object->transform().position().y, 0.64f, 0.01f);
    EXPECT_NEAR(eng::math::Angle(k.kart->groundNormal, Vec3(0, 1, 0)), 0.0f, 0.1f);
    EXPECT_EQ(k.kart->maxGroundFriction, 1);
    for (KartWheel* w : k.wheels) {
        EXPECT_TRUE(w->grounded);
        EXPECT_NEAR(w->contactPoint().y, 0.0f, 0.02f);  // moves with the wheel after the cast
        EXPECT_EQ(w->contactTr.get(), &floor.transform());
    }
    EXPECT_EQ(k.kart->GetWheelSurface(), nullptr);  // no surface component on the floor
}

TEST(GroundTest, FactorsAreTheMaximumOfTheGroundedWheels) {
    // Only the rear wheels stand on ground, each on its own surface; the front ones hang over a gap.
    KartHarness h;
    auto& left = h.CreateBox(Vec3(-0.5f, -0.5f, -0.7f), Vec3(0.6f, 1, 0.6f));
    auto& right = h.CreateBox(Vec3(0.5f, -0.5f, -0.7f), Vec3(0.6f, 1, 0.6f));
    left.AddComponent<GroundSurface>().props = Surface(0.4f, 0.7f);
    right.AddComponent<GroundSurface>().props = Surface(0.6f, 0.5f);
    auto k = h.AddKart();
    h.Steps(1);
    EXPECT_TRUE(k.kart->grounded);
    EXPECT_FLOAT_EQ(k.kart->maxGroundFriction, 0.6f);
    EXPECT_FLOAT_EQ(k.kart->maxGroundSpeed, 0.7f);
    EXPECT_FALSE(k.wheels[0]->grounded);
    EXPECT_TRUE(k.wheels[2]->grounded);
    EXPECT_EQ(k.kart->GetWheelSurface(), left.GetComponent<GroundSurface>()->props);
    EXPECT_EQ(k.kart->GetWheelSurface(true), nullptr);  // nothing slides
}

// compression is the mean extension of the body casts that found ground, from two of them on:
// with two grounded wheels the sum would read as full extension.
TEST(GroundTest, CompressionIsTheMeanOfTheGroundedBodyCasts) {
    struct Case {
        const char* what;
        float distance[4];  // below wheels FL, FR, RL, RR; 0 = no ground under that wheel
        float compression;
    };
    const Case cases[] = {
        {"one wheel", {0.4f, 0, 0, 0}, 0.4f},
        {"two wheels, one diagonal", {0.4f, 0, 0, 0.6f}, 0.5f},
        {"two wheels, one side", {0.2f, 0, 0.3f, 0}, 0.25f},
        {"three wheels", {0.4f, 0.6f, 0.2f, 0}, 0.4f},
        {"four wheels", {0.5f, 0.5f, 0.5f, 0.5f}, 0.5f},
    };
    const float wheelX[4] = {-0.5f, 0.5f, -0.5f, 0.5f}, wheelZ[4] = {0.7f, 0.7f, -0.7f, -0.7f};
    for (const Case& c : cases) {
        KartHarness h;
        // The wheels' rest points are at y = 0.7 and the suspension is 1 long: compression = distance.
        for (int i = 0; i < 4; ++i)
            if (c.distance[i] > 0)
                h.CreateBox(Vec3(wheelX[i], 0.7f - c.distance[i] - 0.5f, wheelZ[i]), Vec3(0.4f, 1, 0.4f));
        auto k = h.AddKart(Vec3(0, 0.7f, 0));
        ASSERT_EQ(k.wheels[0]->suspensionDistance, 1.0f);
        h.Steps(1);
        EXPECT_TRUE(k.kart->grounded) << c.what;
        EXPECT_NEAR(k.kart->compression, c.compression, 0.01f) << c.what;
    }
}

TEST(GroundTest, CastsIgnoreTriggersAndTheKartsOwnColliders) {
    KartHarness h;
    h.CreateFloor();
    h.CreateBox(Vec3(0, 0.3f, 0), Vec3(4, 0.4f, 4)).GetComponent<eng::Collider>()->isTrigger = true;
    // The kart on the ground layer: its own body is in the casts' way and must be skipped.
    auto k = h.AddKart(Vec3(0, 0.7f, 0), 0, [](StandardKart& s) {
        s.object->SetLayer(layers::kGround);
        s.rotator->object().SetLayer(layers::kGround);
        s.kart->maxWheelCastHits = 4;
    });
    h.Steps(1);
    // The trigger's top is 0.2 below the wheels, the floor 0.7.
    for (KartWheel* w : k.wheels) EXPECT_NEAR(w->contactDistance, 0.7f, 0.02f);
    EXPECT_NEAR(k.kart->compression, 0.7f, 0.02f);
}

TEST(GroundTest, WheelsStandOnTheNearestOfStackedSurfaces) {
    // A road slab 5 cm over slow grass, as free mode lays its dirt road, with karts across it: the
    // engine reports the two hits in its own order, which differs from kart to kart.
    KartHarness h;
    h.CreateFloor(0, 200).AddComponent<GroundSurface>().props = Surface(1, 0.5f);
    h.CreateBox(Vec3(0, 0.025f, 60), Vec3(60, 0.05f, 160)).AddComponent<GroundSurface>().props =
        Surface(1, 1);
    std::vector<TestKart> karts;
    for (int i = 0; i < 8; ++i) {
        karts.push_back(h.AddKart(Vec3(-21.0f + 6.0f * static_cast<float>(i), 0.75f, 0)));
        karts.back().driver->accel = 1;
    }
    h.Simulate(4);
    for (size_t i = 0; i < karts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(karts[i].kart->maxGroundSpeed, 1);
        for (KartWheel* w : karts[i].wheels) EXPECT_NEAR(w->contactPoint().y, 0.05f, 0.02f);
        EXPECT_GT(karts[i].kart->localVel.z, 25);  // the road's full speed, not the grass's 15
    }
}

TEST(GroundTest, EvaluateGroundHitsTakesTheNearestForeignHit) {
    KartHarness h;
    auto& a = h.CreateBox(Vec3(0, -5, 0), Vec3(1, 1, 1));
    auto& b = h.CreateBox(Vec3(0, -6, 0), Vec3(1, 1, 1));
    auto k = h.AddKart();
    eng::Collider* own = k.rotator->object().GetComponent<eng::Collider>();
    eng::Collider* ca = a.GetComponent<eng::Collider>();
    eng::Collider* cb = b.GetComponent<eng::Collider>();
    auto hit = [](eng::Collider* c, float d) {
        eng::RaycastHit r;
        r.collider = c;
        r.distance = d;
        return r;
    };
    struct Case {
        const char* what;
        std::vector<eng::RaycastHit> hits;
        const eng::Collider* expected;  // none: no accepted hit
        float distance;
    };
    const Case cases[] = {
        {"far one reported first", {hit(cb, 0.9f), hit(ca, 0.3f)}, ca, 0.3f},
        {"near one reported first", {hit(ca, 0.3f), hit(cb, 0.9f)}, ca, 0.3f},
        {"own body nearer still", {hit(cb, 0.9f), hit(own, 0.1f)}, cb, 0.9f},
        {"equally near: the first", {hit(cb, 0.5f), hit(ca, 0.5f)}, cb, 0.5f},
        {"only the kart itself", {hit(own, 0.2f), hit(nullptr, 0.1f)}, nullptr, 0},
        {"no hits", {}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::RaycastHit out = hit(ca, 7);
        EXPECT_EQ(k.kart->EvaluateGroundHits(c.hits, out), c.expected != nullptr);
        EXPECT_EQ(out.collider, c.expected);
        EXPECT_FLOAT_EQ(out.distance, c.distance);
    }
}

TEST(GroundTest, CornerCastsHoldTheGroundNormalOffALedge) {
    KartHarness h;
    // A 20-degree slope well below the wheels but within long corner casts.
    h.CreateBox(Vec3(0, -0.5f, 0), Vec3(20, 1, 20), Vec3(-20, 0, 0));
    auto k = h.AddKart(Vec3(0, 2.5f, 0), 0, [](StandardKart& s) { s.kart->cornerCastDistance = 4; });
    h.Steps(1);
    EXPECT_FALSE(k.kart->grounded);
    EXPECT_TRUE(k.kart->airGrounded);
    const float moved = eng::math::Angle(k.kart->groundNormal, Vec3(0, 1, 0));
    EXPECT_GT(moved, 1.0f);  // blending toward the slope's normal
    EXPECT_LT(moved, 20.0f);
    // Out of reach of the corners too: the normal snaps to the kart's up.
    k.kart->cornerCastDistance = 0.1f;
    h.Steps(1);
    EXPECT_FALSE(k.kart->airGrounded);
    EXPECT_EQ(k.kart->groundNormal, k.kart->upDir);
}

TEST(GroundTest, OneWheelModeStaysGroundedUntilTheLastGroundedWheelMisses) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart(Vec3(0, 0.7f, 0), 0, [](StandardKart& s) { s.kart->oneWheelCastPerFrame = true; });
    h.Settle(1);
    ASSERT_TRUE(k.kart->grounded);
    const int last = k.kart->lastGroundedWheel;
    EXPECT_EQ(k.kart->curWheelCast, (last + 1) % 4);
    k.body->MovePosition(Vec3(0, 40, 0));
    // Three casts of other wheels miss; the kart still counts as grounded, and the steps without
    // a measurement leave compression 0, factors 1 and a valid normal.
    for (int i = 0; i < 3; ++i) {
        h.Steps(1);
        EXPECT_TRUE(k.kart->grounded) << i;
        EXPECT_EQ(k.kart->compression, 0);
        EXPECT_EQ(k.kart->maxGroundFriction, 1);
        EXPECT_EQ(k.kart->rawGroundNormal, Vec3(0.0f));
        EXPECT_TRUE(IsFinite(k.kart->groundNormal));
        EXPECT_NEAR(eng::math::Magnitude(k.kart->groundNormal), 1.0f, 1e-3f);
        EXPECT_TRUE(IsFinite(k.rotator->rotation()));
    }
    h.Steps(1);  // the wheel that last found ground misses
    EXPECT_FALSE(k.kart->grounded);
}

TEST(GroundTest, OneCornerModeKeepsAirGroundedBetweenCasts) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart(Vec3(0, 1.9f, 0), 0, [](StandardKart& s) {
        s.kart->oneCornerCastPerFrame = true;
        s.kart->cornerCastDistance = 2;
        s.body->useGravity = false;
        s.kart->gravityAdd = 0;
    });
    h.Steps(1);
    ASSERT_TRUE(k.kart->airGrounded);
    EXPECT_EQ(k.kart->lastGroundedCorner, 0);
    EXPECT_EQ(k.kart->curCornerCast, 1);
    k.body->MovePosition(Vec3(0, 40, 0));
    for (int i = 0; i < 3; ++i) {
        h.Steps(1);
        EXPECT_TRUE(k.kart->airGrounded) << i;
    }
    h.Steps(1);
    EXPECT_FALSE(k.kart->airGrounded);
}

TEST(GroundTest, ZeroGroundNormalNeverProducesNaN) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart();
    h.Settle(0.5f);
    k.kart->groundNormal = Vec3(0.0f);
    k.driver->accel = 1;
    k.driver->steer = 1;
    h.Simulate(0.5f);
    EXPECT_TRUE(IsFinite(k.kart->groundNormal));
    EXPECT_TRUE(IsFinite(k.rotator->rotation()));
    EXPECT_TRUE(IsFinite(k.velocity()));
    EXPECT_TRUE(IsFinite(k.visualHolder->localRotation()));
    EXPECT_GT(k.kart->localVel.z, 1.0f);
}

TEST(GroundTest, AlwaysSlideSurfaceSlidesAboveAutoStopSpeed) {
    KartHarness h;
    h.CreateFloor().AddComponent<GroundSurface>().props = Surface(1, 1, true);
    auto k = h.AddKart();
    h.Settle(1);
    struct Case {
        float speed;
        bool slides;
    } cases[] = {{0.5f, false}, {3.0f, true}};
    for (const Case& c : cases) {
        k.body->SetVelocity(Vec3(0, 0, c.speed));
        h.Steps(1);
        EXPECT_EQ(k.wheels[0]->sliding, c.slides) << c.speed;
        EXPECT_EQ(k.kart->IsWheelSliding(), c.slides) << c.speed;
    }
    EXPECT_NE(k.kart->GetWheelSurface(true), nullptr);
}

TEST(GroundTest, ColliderFrictionFallsBackToOneWithoutMaterial) {
    KartHarness h;
    auto preset = Surface(0.3f, 1);
    preset->useColliderFriction = true;
    auto& withMaterial = h.CreateBox(Vec3(0), Vec3(1));
    withMaterial.GetComponent<eng::Collider>()->material = std::make_shared<eng::PhysicsMaterial>();
    withMaterial.GetComponent<eng::Collider>()->material->dynamicFriction = 0.25f;
    auto& bare = h.CreateBox(Vec3(5, 0, 0), Vec3(1));
    auto& a = withMaterial.AddComponent<GroundSurface>();
    auto& b = bare.AddComponent<GroundSurface>();
    a.props = preset;
    b.props = preset;
    h.Steps(1);
    EXPECT_FLOAT_EQ(a.GetFriction(), 0.25f);
    EXPECT_FLOAT_EQ(b.GetFriction(), 1.0f);
    auto& none = h.CreateBox(Vec3(9, 0, 0), Vec3(1)).AddComponent<GroundSurface>();
    h.Steps(1);
    EXPECT_EQ(none.GetProps()->friction, 1);
    EXPECT_EQ(none.props, nullptr);  // GetProps does not store
    EXPECT_EQ(none.GetSpeed(), 1);
    EXPECT_NE(none.props, nullptr);  // GetSpeed does
}

// A kinematic floor, top at y = 0, ready to be given a motion.
eng::Rigidbody& CreatePlatform(KartHarness& h, float size) {
    auto& body = h.CreateBox(Vec3(0, -0.5f, 0), Vec3(size, 1, size)).AddComponent<eng::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    h.Steps(1);
    return body;
}

TEST(GroundTest, MovingPlatformCarriesTheKart) {
    KartHarness h;
    eng::Rigidbody& body = CreatePlatform(h, 300);
    body.SetVelocity(Vec3(0, 0, 3));
    auto k = h.AddKart();
    h.Simulate(5);
    EXPECT_TRUE(k.kart->grounded);
    EXPECT_NEAR(k.kart->groundVel.z, 3.0f, 0.05f);
    EXPECT_NEAR(k.kart->localVel.z, 0.0f, 0.3f);
    EXPECT_NEAR(k.velocity().z, 3.0f, 0.3f);
}

TEST(GroundTest, RotatingPlatformTurnsTheKart) {
    KartHarness h;
    eng::Rigidbody& body = CreatePlatform(h, 60);
    body.SetAngularVelocity(Vec3(0, 0.5f, 0));  // radians per second
    auto k = h.AddKart();                       // at the centre, so the platform turns under it
    h.Steps(1);
    const float before = std::atan2(k.forward().x, k.forward().z);
    h.Simulate(1);
    const float turned = std::atan2(k.forward().x, k.forward().z) - before;
    EXPECT_NEAR(k.kart->groundAngVel.y, 0.5f, 1e-3f);
    EXPECT_NEAR(turned, 0.5f, 0.03f);
}

}  // namespace
}  // namespace kart_test

namespace kart_test {
namespace {

// A flat 40 x 40 terrain at the origin whose left half (x < 20) is texture layer 0, the right half layer 1.
eng::SceneObject& CreateTwoLayerTerrain(KartHarness& h) {
    auto data = std::make_shared<eng::TerrainData>();
    data->rows = data->columns = 5;
    data->heights.assign(25, 0.0f);
    data->size = Vec3(40, 1, 40);
    data->alphaRows = data->alphaColumns = 4;
    data->layers = 2;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const bool right = c >= 2;  // columns follow x
            data->alphamap.push_back(right ? 0.0f : 1.0f);
            data->alphamap.push_back(right ? 0.8f : 0.0f);
        }
    eng::SceneObject& o = h.engine().CreateObject("Terrain");
    {
        eng::Engine::CreationBatch batch(h.engine());
        o.AddComponent<eng::TerrainCollider>().data = data;
        auto& surface = o.AddComponent<Torvane::TerrainSurface>();
        auto grass = std::make_shared<Torvane::GroundSurfacePreset>();
        grass->friction = 0.5f;
        grass->speed = 0.6f;
        auto ice = std::make_shared<Torvane::GroundSurfacePreset>();
        ice->friction = 0.2f;
        surface.groundSurfaces = {grass, ice};
    }
    return o;
}

TEST(TerrainSurfaceTest, DominantLayerPicksThePreset) {
    KartHarness h;
    auto& terrain = CreateTwoLayerTerrain(h);
    auto* surface = terrain.GetComponent<Torvane::TerrainSurface>();
    ASSERT_NE(surface->terDat, nullptr);
    EXPECT_EQ(surface->terrainAlphamap.layers, 2);
    EXPECT_EQ(surface->GetDominantGroundSurfaceAtPoint(Vec3(5, 0, 5)), surface->groundSurfaces[0]);
    EXPECT_EQ(surface->GetDominantGroundSurfaceAtPoint(Vec3(35, 0, 5)), surface->groundSurfaces[1]);
    // Outside the terrain the position clamps to its edge.
    EXPECT_EQ(surface->GetDominantGroundSurfaceAtPoint(Vec3(-50, 0, 80)), surface->groundSurfaces[0]);
    EXPECT_FLOAT_EQ(surface->GetFriction(Vec3(35, 0, 5)), 0.2f);
    EXPECT_FLOAT_EQ(surface->GetSpeed(Vec3(5, 0, 5)), 0.6f);

    // A kart standing on the grass half takes its factors from it.
    auto k = h.AddKart(Vec3(8, 0.7f, 20));
    h.Steps(1);
    ASSERT_TRUE(k.kart->grounded);
    EXPECT_EQ(k.wheels[0]->surfaceProps, surface->groundSurfaces[0]);
    EXPECT_FLOAT_EQ(k.kart->maxGroundFriction, 0.5f);
    EXPECT_FLOAT_EQ(k.kart->maxGroundSpeed, 0.6f);
}

}  // namespace
}  // namespace kart_test
