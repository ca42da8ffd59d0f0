/*
 * Checks where the chase camera stands and looks for given kart motion, input and obstacles, using
 * a small physics rig. Most tests settle a kart on a floor, or place a puppet whose state they set
 * by hand, attach a camera, simulate, and compare the pose with one computed from the kart's
 * rotator. Waiting for seconds tests the smoothed resting state, while a single step tests what
 * must happen at once.
 */
#include <gtest/gtest.h>

#include "control/InputManager.h"
#include "control/RaceLink.h"
#include "platform/audio/AudioListener.h"
#include "presentation/KartCamera.h"
#include "presentation/PresentationRig.h"

namespace presentation_test {
namespace {

using Torvane::InputManager;
using Torvane::KartCamera;

// In metres, the slack allowed for a camera that eases towards its place and a kart resting on
// physics contacts.
constexpr float kPoseTolerance = 0.02f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what) {
    EXPECT_LT(eng::math::Distance(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") against (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

class KartCameraTest : public ::testing::Test {
protected:
    KartCamera& AddCamera(Torvane::Kart* follow) {
        // The batch closes when this function returns, after targetKart has been written, and the
        // camera's own setup has to wait for that. The race test relies on it: it finds the race's
        // player in targetKart although `follow` was assigned last.
        eng::Engine::CreationBatch batch(rig.engine());
        eng::SceneObject& o = rig.engine().CreateObject("Camera");
        o.AddComponent<eng::Camera>();
        o.AddComponent<eng::AudioListener>();
        auto& camera = o.AddComponent<KartCamera>();
        camera.targetKart = follow;  // no race controller here: the scene-set kart stays
        return camera;
    }

    // A standard kart settled on a floor, followed by a camera that has caught up with it.
    Torvane::StandardKart SettledKartWithCamera(float yaw = 0) {
        // The floor comes first so that the kart, dropped from 0.7, has something to settle on.
        // The camera is added only once the kart is at rest, and the final second lets it reach
        // its place.
        rig.CreateFloor();
        Torvane::StandardKart kart = rig.AddKart(Vec3(0, 0.7f, 0), yaw);
        rig.Settle();
        camera = &AddCamera(kart.kart);
        rig.Simulate(1);
        return kart;
    }

    // Where the camera stands with nothing in the way: `back` m behind the rotator and `up` above it.
    static Vec3 PlaceBehind(const eng::Transform& rotator, float back, float up) {
        // A negative `back` gives a place in front of the kart, which the look-back test uses.
        return rotator.position() - rotator.forward() * back + rotator.up() * up;
    }

    Rig rig;
    KartCamera* camera = nullptr;
};

TEST_F(KartCameraTest, RestsSixBehindAndTwoAboveLookingAlongTheKart) {
    Torvane::StandardKart kart = SettledKartWithCamera(30);
    const eng::Transform& cam = camera->transform();
    ExpectNear(cam.position(), PlaceBehind(*kart.rotator, 6, 2), kPoseTolerance, "camera");
    // For unit vectors, a dot product above 0.9999 means that the two directions differ by less
    // than about 0.8 degrees.
    EXPECT_GT(eng::math::Dot(cam.forward(), kart.rotator->forward()), 0.9999f);
    EXPECT_NEAR(camera->distance, 6, 0.01f);
    EXPECT_NEAR(camera->height, 2, 0.01f);
    EXPECT_TRUE(camera->GetComponent<eng::AudioListener>()->updateVelocityInPhysicsStep);
    ASSERT_TRUE(camera->smoothObj && camera->tempRot);
    EXPECT_EQ(camera->tempRot->parent(), camera->smoothObj.get());
    EXPECT_EQ(camera->smoothObj->object().name(), "Kart Camera Smoother");
    EXPECT_EQ(camera->tempRot->object().name(), "Kart Camera Rotator");
}

TEST_F(KartCameraTest, AWallBehindPutsTheCameraAtTheWallThenItEasesBack) {
    SettledKartWithCamera();
    const Vec3 rest = camera->transform().position();
    // Near face at z = -3, halfway between the kart and the camera's place.
    eng::SceneObject& wall = rig.CreateBox(Vec3(0, 2, -3.5f), Vec3(20, 8, 1));
    // One step is enough because the camera is pulled in at once; easing in would leave it inside
    // the wall for several steps.
    rig.Steps(1);
    const Vec3 high = camera->highPoint;
    EXPECT_NEAR(camera->transform().position().z, -3.0f, 0.01f);
    // castDist is the share of the way from the resting place back to the high point. With rest at
    // z = -6 and the wall's face at -3, it is 0.5.
    EXPECT_NEAR(camera->castDist, 0.5f, 0.01f);
    ExpectNear(camera->transform().position(), high + (rest - high) * 0.5f, 0.02f,
               "on the line from the high point");

    wall.SetActive(false);
    const float pulled = camera->castDist;
    rig.Steps(1);
    // Moving out is gradual: 0.5 becomes 0.4 after one step, which puts the camera near z = -3.6,
    // then 0.32, and so on towards 0.
    EXPECT_NEAR(camera->castDist, pulled * 0.8f, 1e-4f) << "eases out by a fifth of the pull per step";
    rig.Simulate(2);
    ExpectNear(camera->transform().position(), rest, kPoseTolerance, "back at rest");
}

TEST_F(KartCameraTest, ACeilingBringsTheHighPointDownToItLessTheNearClip) {
    Torvane::StandardKart kart = SettledKartWithCamera();
    const Vec3 base = kart.rotator->position();
    const float ceiling = base.y + 1.0f;
    // The box is 1 thick and centred half a unit above `ceiling`, so its underside lies exactly
    // there, 1 above the rotator and below the camera's usual height of 2.
    rig.CreateBox(Vec3(0, ceiling + 0.5f, 0), Vec3(40, 1, 40));
    rig.Steps(1);
    const float nearClip = camera->cam->nearClipPlane;
    // Stopping short by the near clip distance keeps the ceiling from being cut open by the near
    // plane. A near clip of 0.3 would put the high point 0.7 above the rotator.
    ExpectNear(camera->highPoint, Vec3(base.x, ceiling - nearClip, base.z), 0.03f, "high point");
}

TEST_F(KartCameraTest, LookBackSwingsInFrontAtOnceAndReleasingReturnsAtOnce) {
    Torvane::StandardKart kart = SettledKartWithCamera();
    const eng::Transform& rot = *kart.rotator;
    InputManager::controls(rig.engine()).lookBackButton = true;
    // A single step leaves no time for smoothing, so both the swing to the front and the return
    // below have to be jumps.
    rig.Steps(1);
    ExpectNear(camera->transform().position(), PlaceBehind(rot, -6, 2), kPoseTolerance, "looking back");
    EXPECT_LT(eng::math::Dot(camera->transform().forward(), rot.forward()), -0.9999f);

    InputManager::controls(rig.engine()).lookBackButton = false;
    rig.Steps(1);
    ExpectNear(camera->transform().position(), PlaceBehind(rot, 6, 2), kPoseTolerance, "released");
    EXPECT_GT(eng::math::Dot(camera->transform().forward(), rot.forward()), 0.9999f);
}

TEST_F(KartCameraTest, OrbitInputInsideTheDeadZoneCountsAsNone) {
    struct Case {
        eng::Vec2 input;
        Vec3 localDir;  // where the camera ends up, in the kart's frame
    };
    // Outside the dead zone the expected direction is the input negated and normalised, with stick
    // y taken as the kart's z: (0.7, 0.7) gives (-0.7071, 0, -0.7071), and (-0.5, 0) gives (1, 0,
    // 0).
    const Case cases[] = {
        {{0.09f, 0}, {0, 0, -1}},   // inside the dead zone
        {{0, -0.05f}, {0, 0, -1}},  // inside, pointing back
        {{1, 0}, {-1, 0, 0}},       // right on the stick: the camera swings to the kart's left
        {{-0.5f, 0}, {1, 0, 0}},    // length does not matter outside the dead zone
        {{0.7f, 0.7f}, {-0.7071f, 0, -0.7071f}},
    };
    Torvane::Kart& kart = rig.Puppet();
    camera = &AddCamera(&kart);
    for (const Case& c : cases) {
        // The camera is shared by all cases, so its direction is put back behind the kart;
        // otherwise a dead-zone case would inherit the previous swing.
        camera->localDir = Vec3(0, 0, -1);
        InputManager::controls(rig.engine()).camRotInput = c.input;
        rig.Simulate(3);
        ExpectNear(camera->localDir, c.localDir, 0.01f, "localDir");
        // 6 along that direction and 2 up; the puppet stands at the origin facing +z.
        ExpectNear(camera->transform().position(), c.localDir * 6.0f + Vec3(0, 2, 0), 0.06f, "camera");
        ExpectNear(camera->transform().forward(), -c.localDir, 0.01f, "looking at the kart's heading");
    }
}

TEST_F(KartCameraTest, SpeedOffsetsAreEachBoundedByMaxVelDist) {
    struct Case {
        const char* what;
        Vec3 localVel;
        float distance, height, sideShift;  // sideShift along the kart's right axis
    };
    // Each offset is a tenth of the speed, limited to 1. Forward 5 gives 6 + 0.5 = 6.5 and 30
    // stops at 7. Reversing lengthens the distance too, sliding moves the camera's anchor against
    // the slide, and rising lowers the height where falling raises it.
    const Case cases[] = {
        {"slow forward", {0, 0, 5}, 6.5f, 2, 0},     {"fast forward", {0, 0, 30}, 7, 2, 0},
        {"fast reverse", {0, 0, -30}, 7, 2, 0},      {"sliding right", {4, 0, 0}, 6.4f, 2, -0.4f},
        {"sliding hard left", {-30, 0, 0}, 7, 2, 1}, {"rising", {0, 5, 0}, 6, 1.5f, 0},
        {"rising fast", {0, 30, 0}, 6, 1, 0},        {"falling fast", {0, -30, 0}, 6, 3, 0},
    };
    for (const Case& c : cases) {
        Rig local;
        // Standing off the origin and turned by 90 degrees, the kart has axes that differ from the
        // world's, so mixing up the two frames would show.
        Torvane::Kart& kart = local.Puppet(Vec3(3, 1, -2), 90);
        kart.localVel = c.localVel;
        eng::SceneObject& o = local.engine().CreateObject("Camera");
        o.AddComponent<eng::Camera>();
        auto& cam = o.AddComponent<KartCamera>();
        // No batch is used here, so the kart is handed over explicitly once the component exists.
        cam.Initialize(&kart);
        local.Simulate(3);
        EXPECT_NEAR(cam.distance, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(cam.height, c.height, 1e-3f) << c.what;
        const eng::Transform& rot = *kart.rotator;
        // The sideways shift moves the smoother object itself, while the distance and height
        // offsets stay out of its position.
        ExpectNear(cam.smoothObj->position(), rot.position() + rot.right() * c.sideShift, 1e-3f, c.what);
    }
}

TEST_F(KartCameraTest, AtCreationItFollowsTheRacePlayersKart) {
    // A race that never starts (its object stays inactive), holding the player.
    struct StandInRace : Torvane::RaceLink {
        void UpdateMissileInventory() override {}
        bool paused() const override { return false; }
    };
    eng::SceneObject& holder = rig.engine().CreateObject("Race");
    holder.SetActive(false);
    auto& race = holder.AddComponent<StandInRace>();
    Torvane::Kart& player = rig.Puppet(Vec3(4, 0, 4));
    Torvane::Kart& other = rig.Puppet();
    race.player = &player.object();
    Torvane::RaceLink::instance(rig.engine()) = &race;
    // `other` is passed in on purpose: the player registered with the race must replace it.
    KartCamera& cam = AddCamera(&other);
    EXPECT_EQ(cam.targetKart.get(), &player);
    EXPECT_EQ(cam.targetBody.get(), player.GetComponent<eng::Rigidbody>());
    // Exact equality with no step in between: the smoother is placed on the kart at creation, so
    // the camera does not glide in from elsewhere.
    EXPECT_EQ(cam.smoothObj->position(), player.rotator->position());
}

TEST_F(KartCameraTest, WithoutAKartItKeepsItsObjectsAndStopsAndDestroysThemWithItself) {
    Torvane::StandardKart kart = SettledKartWithCamera();
    camera->Initialize(nullptr);
    const Vec3 before = camera->transform().position();
    // At 5 m/s for half a second the kart would travel about 2.5 m, so a camera still following
    // would clearly have moved.
    kart.body->SetVelocity(Vec3(0, 0, 5));
    rig.Simulate(0.5f);
    EXPECT_EQ(camera->transform().position(), before);
    ASSERT_TRUE(camera->smoothObj && camera->tempRot);

    // Following again reuses the helper objects.
    eng::Transform* smoother = camera->smoothObj.get();
    camera->Initialize(kart.kart);
    EXPECT_EQ(camera->smoothObj.get(), smoother);

    rig.engine().Destroy(camera->object());
    // The step gives the engine the chance to carry out the destruction before the helpers are
    // looked up by name.
    rig.Steps(1);
    EXPECT_EQ(rig.engine().Find("Kart Camera Smoother"), nullptr);
    EXPECT_EQ(rig.engine().Find("Kart Camera Rotator"), nullptr);
}

}  // namespace
}  // namespace presentation_test
