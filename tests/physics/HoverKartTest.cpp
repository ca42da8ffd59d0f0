#include <gtest/gtest.h>

#include <array>

#include "physics/PhysicsHarness.h"
#include "physics/TrackMesh.h"

using namespace eng;
using eng::test::EventRecorder;
using eng::test::PhysicsHarness;
using eng::test::TrackMesh;

namespace {

// The way the kart uses the physics layer: a body with frozen rotation, a box on a child that it
// turns, four springs from ray casts into a small hit buffer that skip its own colliders, and
// accelerations along the child's forward.
class HoverKart : public Component {
public:
    Transform* rotator = nullptr;
    float rideHeight = 1.0f;  // length of the spring rays
    float steerDegreesPerStep = 0.2f;
    int groundedSteps = 0;

protected:
    void OnPhysicsStep() override {
        auto& body = *GetComponent<Rigidbody>();
        auto& world = engine().Service<PhysicsWorld>();
        const Vec3 corners[] = {{0.7f, 0, 1.2f}, {-0.7f, 0, 1.2f}, {-0.7f, 0, -1.2f}, {0.7f, 0, -1.2f}};
        bool grounded = false;
        for (const Vec3& c : corners) {
            Vec3 from = rotator->TransformPoint(c);
            int n = world.RaycastAll(from, -rotator->up(), rideHeight, hits_);
            for (int i = 0; i < n; ++i) {
                if (hits_[i].transform->IsChildOf(transform())) continue;
                float compression = 1 - hits_[i].distance / rideHeight;
                body.AddForce(hits_[i].normal * (100 * compression - 8 * body.velocity().y) * 0.25f,
                              ForceMode::Acceleration);
                grounded = true;
                break;
            }
        }
        if (grounded) {
            ++groundedSteps;
            body.AddForce(rotator->forward() * 6.0f, ForceMode::Acceleration);
        }
        rotator->Rotate(math::kUp, steerDegreesPerStep, Space::World);
    }

private:
    std::array<RaycastHit, 2> hits_;
};

}  // namespace

TEST(HoverKartTest, HoversDrivesAndTurnsOnTheTrackWithoutTouchingIt) {
    PhysicsHarness h;
    TrackMesh track(300, 0);  // straight: the kart drives straight on
    auto& road = h.engine.CreateObject("track");
    auto& mesh = road.AddComponent<MeshCollider>();
    mesh.vertices = track.vertices;
    mesh.indices = track.indices;

    auto& kart = h.engine.CreateObject("kart");
    kart.transform().SetPosition(track.Centre(10) + Vec3(0, 0.9f, 0));
    auto& body = kart.AddComponent<Rigidbody>();
    body.SetFreezeRotation(true);
    body.drag = 0.5f;
    auto& rotator = h.engine.CreateObject("rotator", &kart.transform());
    rotator.AddComponent<BoxCollider>().size = {1.4f, 0.4f, 2.4f};
    auto& hover = kart.AddComponent<HoverKart>();
    hover.rotator = &rotator.transform();
    hover.steerDegreesPerStep = 0;
    auto& rec = kart.AddComponent<EventRecorder>();

    h.Simulate(4);
    Vec3 p = kart.transform().position();
    EXPECT_EQ(hover.groundedSteps, static_cast<int>(h.steps())) << "always on its springs";
    EXPECT_EQ(rec.begins, 0) << "the box never touched the road";
    EXPECT_GT(p.z, 10 + 20.0f) << "drove forward";
    EXPECT_NEAR(p.y - track.Centre(p.z).y, 0.9f, 0.1f) << "rides on its springs";
    EXPECT_EQ(kart.transform().rotation(), math::kIdentity);

    // Turning the child turns the drive and the box with it, never the body.
    hover.steerDegreesPerStep = 0.5f;
    h.Simulate(1);
    EXPECT_NEAR(math::Angle(rotator.transform().forward(), math::kForward), 25.0f, 0.01f);
    EXPECT_GT(body.velocity().x, 0.5f);
    EXPECT_EQ(kart.transform().rotation(), math::kIdentity);
    RaycastHit hit;
    Vec3 side = rotator.transform().position() + rotator.transform().right() * 3.0f;
    ASSERT_TRUE(h.world.Raycast(side, -rotator.transform().right(), 5, &hit));
    EXPECT_NEAR(hit.distance, 3.0f - 0.7f, 0.01f) << "the box turned with its child";
}
