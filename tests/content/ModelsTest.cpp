// The models drawn by code: every style builds into a mesh that lights (unit normals facing out of
// it), of a kart's size, and the three missiles are told apart by their shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/models/Models.h"
#include "content/models/Props.h"
#include "content/models/Shapes.h"
#include "content/tracks/TrackBuilder.h"

using namespace content;
using eng::Vec3;

namespace {

// Every normal of unit length, and most of them (a smooth shape's own) pointing away from the
// mesh's centre: a normal of zero length or one turned inwards draws a face black.
void ExpectLitFromOutside(const eng::Mesh& mesh, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(mesh.vertices().empty());
    const Vec3 centre = mesh.bounds().center;
    size_t outward = 0;
    for (size_t i = 0; i < mesh.normals().size(); ++i) {
        ASSERT_NEAR(eng::math::Magnitude(mesh.normals()[i]), 1.0f, 1e-3f) << "vertex " << i;
        outward += eng::math::Dot(mesh.normals()[i], mesh.vertices()[i] - centre) > 0;
    }
    EXPECT_GT(outward, mesh.normals().size() * 6 / 10);
}

}  // namespace

TEST(ModelsTest, EveryKartAndRiderLightsFromOutsideAndIsAKartsSize) {
    for (const char* style : models::kVehicleStyles) {
        const models::VehicleMeshes v = models::Vehicle(style);
        ExpectLitFromOutside(*v.body, std::string(style) + " body");
        ExpectLitFromOutside(*v.details, std::string(style) + " details");
        const Vec3 size = v.body->bounds().size();
        EXPECT_GT(size.z, 1.5f) << style;
        EXPECT_LT(size.z, 2.8f) << style;
        EXPECT_LT(size.x, 1.5f) << style;
    }
    for (const char* style : models::kRiderStyles) {
        const auto rider = models::Rider(style, eng::Color(0.9f, 0.5f, 0.2f), eng::Color(1, 1, 1));
        ExpectLitFromOutside(*rider, style);
        // Seated: a body and a head about a metre tall at most, ears and tails included.
        EXPECT_LT(rider->bounds().size().y, 1.35f) << style;
    }
    ExpectLitFromOutside(*models::Wheel(0.32f, 0.28f), "wheel");
}

TEST(ModelsTest, TheThreeMissilesHaveShapesOfTheirOwn) {
    const Vec3 homing = models::Missile(0, eng::Color(1, 0, 0))->bounds().size();
    const Vec3 bouncer = models::Missile(1, eng::Color(0, 0, 1))->bounds().size();
    const Vec3 rocket = models::Missile(2, eng::Color(1, 1, 0))->bounds().size();
    EXPECT_GT(homing.z, homing.x * 1.6f) << "long and slim";
    EXPECT_LT(bouncer.z, bouncer.x * 1.3f) << "round";
    EXPECT_GT(rocket.z, homing.z * 1.15f) << "longer";
    EXPECT_GT(rocket.x, homing.x * 1.2f) << "and fatter";
    for (int kind = 0; kind < 3; ++kind)
        ExpectLitFromOutside(*models::Missile(kind, eng::Color(1, 1, 1)), "missile " + std::to_string(kind));
}

TEST(ModelsTest, SceneryPropsAndTheGantryLight) {
    for (const char* kind : {"broadleaf", "pine", "snowpine", "palm", "cactus", "rock", "bush", "building",
                             "deadtree", "boulder", "lamp"})
        for (int variant = 0; variant < 3; ++variant) {
            const MeshData md = models::Prop(kind, variant, eng::Color(1, 1, 1));
            ExpectLitFromOutside(*ToMesh(md), std::string(kind) + " " + std::to_string(variant));
            // Standing on its origin: nothing much below the ground (rocks are half buried).
            float lowest = 0;
            for (const Vec3& v : md.vertices) lowest = std::min(lowest, v.y);
            if (std::string(kind) != "rock" && std::string(kind) != "boulder") {
                EXPECT_GT(lowest, -0.3f) << kind;
            }
        }
    const MeshData frame = models::GantryFrame(12);
    float widest = 0;
    for (const Vec3& v : frame.vertices) widest = std::max(widest, std::fabs(v.x));
    EXPECT_GT(widest, 6.5f) << "the pillars stand beyond the road";
}
