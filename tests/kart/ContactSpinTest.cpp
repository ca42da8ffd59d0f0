// Walls, kart hits, hazards and spin-outs.
#include <gtest/gtest.h>

#include "KartHarness.h"
#include "control/SpawnedProjectileItem.h"
#include "kart/Hazard.h"
#include "kart/Wall.h"

namespace kart_test {
namespace {

using namespace Torvane;

// A kart rolling along +z at 10 units/s, settled on a floor, and a collider to touch.
struct Touching {
    // Tests built on this feed hand-made contacts straight to the kart's hooks, so point, normal
    // and impact speed are exact and do not depend on the physics solver.
    KartHarness h;
    TestKart k;
    eng::Collider* other = nullptr;
    explicit Touching(const std::function<void(StandardKart&)>& configure = {}) {
        h.CreateFloor();
        // Its near face is at z = 29.5, far beyond where the kart gets in these short tests, so
        // the real physics adds no contact with it.
        other = h.CreateBox(Vec3(0, 1, 30), Vec3(10, 2, 1)).GetComponent<eng::Collider>();
        k = h.AddKart(Vec3(0, 0.7f, 0), 0, configure);
        // Settling comes before the velocity is set, so the landing does not disturb the 10
        // units/s.
        h.Settle(0.5f);
        k.body->SetVelocity(Vec3(0, 0, 10));
        // One step with the new velocity lets the kart update the state it derives from its body
        // before a contact reads it.
        h.Steps(1);
    }
    // The offset is in the kart's own frame: +x is its right and +z its front. Without an explicit
    // collider the point belongs to the distant box.
    eng::ContactPoint Point(const Vec3& localOffset, const Vec3& normal,
                            eng::Collider* with = nullptr) const {
        eng::ContactPoint p;
        p.point = k.rotator->TransformPoint(localOffset);
        p.normal = normal;
        p.otherCollider = with ? with : other;
        return p;
    }
    // Hands the kart one contact callback with these points, as the physics world would.
    void Dispatch(bool begin, const std::vector<eng::ContactPoint>& points, const Vec3& relativeVelocity) {
        eng::Collision c;
        // Needs at least one point, as front() of an empty vector is undefined. Points of one
        // callback are expected to share a collider.
        c.collider = points.front().otherCollider;
        c.relativeVelocity = relativeVelocity;
        c.contacts = points;
        // The two paths do different work: persisting contacts drive the wall response (turn,
        // friction, cancelled drift), while beginning contacts report hits through collisionEvent.
        if (begin) {
            eng::HookDispatch::ContactBegin(*k.kart, c);
        } else {
            eng::HookDispatch::ContactPersist(*k.kart, c);
        }
    }
    void Persist(const std::vector<eng::ContactPoint>& points, const Vec3& v) { Dispatch(false, points, v); }
    void Begin(const std::vector<eng::ContactPoint>& points, const Vec3& v) { Dispatch(true, points, v); }
};

const Vec3 kFacingKart(0, 0, -1);  // a wall ahead pushes back along -z

TEST(WallTest, HeadOnHitOnTheRightTurnsTheKartLeft) {
    Touching t;
    t.Persist({t.Point(Vec3(0.3f, 0, 0.4f), kFacingKart)}, Vec3(0, 0, -20));
    // impact 20 x dot(-forward, normal) = 20; right of centre, so -20 x wallBounceTurnAmount 0.5.
    EXPECT_NEAR(t.k.kart->wallBounceTurn, -10.0f, 1e-3f);
    t.h.Steps(1);
    // Decays at rate 20 (fraction 0.4 per step) before the yaw: -6 x 100 x dt = 12 degrees left.
    EXPECT_NEAR(t.k.kart->wallBounceTurn, -6.0f, 1e-3f);
    // The turn is to the left, so the forward x is negative: -sin(12 degrees) is about -0.21.
    EXPECT_NEAR(t.k.forward().x, -std::sin(12 * eng::math::kDeg2Rad), 0.01f);
    // A weaker impact does not replace the running turn.
    t.Persist({t.Point(Vec3(-0.3f, 0, 0.4f), kFacingKart)}, Vec3(0, 0, -4));
    // Impact 4 left of centre would give +4 x 0.5 = 2, smaller in size than the running 6, so the
    // old turn stays with its sign.
    EXPECT_NEAR(t.k.kart->wallBounceTurn, -6.0f, 1e-3f);
}

TEST(WallTest, OnlyTheFirstAcceptedPointOfACallbackCounts) {
    // The drift is set up by hand so that the wall contact has something to cancel.
    Touching t([](StandardKart& s) { s.kart->drifting = true; });
    t.k.kart->driftDir = 1;
    t.k.kart->boostCount = 2;
    // Taken before the contact, because the friction is checked as a change over the following
    // step.
    const float vz = t.k.velocity().z;
    t.Persist({t.Point(Vec3(0, 0, 0), Vec3(0, 1, 0)),        // floor-like: not a wall, skipped
               t.Point(Vec3(0.3f, 0, 0.4f), kFacingKart),    // first wall point: handled
               t.Point(Vec3(-0.3f, 0, 0.4f), kFacingKart)},  // would turn the other way
              Vec3(0, 0, -20));
    EXPECT_NEAR(t.k.kart->wallBounceTurn, -10.0f, 1e-3f);
    EXPECT_FALSE(t.k.kart->drifting);
    EXPECT_EQ(t.k.kart->driftDir, 0);
    EXPECT_TRUE(t.k.kart->boostFailed);
    EXPECT_EQ(t.k.kart->boostCount, 0);
    // With a 0.02 s step and vz near 10, the expected loss is 10 x 5.5 x 0.02 = 1.1. Friction from
    // both wall points would make it about 2.1, well outside the tolerance.
    t.h.Steps(1);
    // Wall friction once (-vz x wallFriction 5 for a step), plus coasting at half strength.
    EXPECT_NEAR(t.k.velocity().z - vz, -vz * (5 + 0.5f) * KartHarness::kStep, 0.05f);
}

TEST(WallTest, SettingsChooseWhatAWallContactCancelsAndWhichUpCounts) {
    // At this tilt the kart's up and a straight-up normal have a dot product of cos(70 degrees),
    // about 0.34, while world up gives 1. That gap decides the last two cases.
    const float tilt = 70 * eng::math::kDeg2Rad;
    struct Case {
        const char* what;
        bool cancelsDrift, cancelsBoost, localUp, pitched;
        Vec3 normal;
        bool driftLeft, boostLeft;
    } cases[] = {
        {"defaults", true, false, true, false, kFacingKart, false, true},
        {"keeps the drift", false, false, true, false, kFacingKart, true, true},
        {"empties the reserve", true, true, true, false, kFacingKart, false, false},
        // Pitched 70 degrees, the kart sees a floor-like face as steep: a wall by its own up only.
        {"floor, kart's up", true, false, true, true, Vec3(0, 1, 0), false, true},
        {"floor, world up", true, false, false, true, Vec3(0, 1, 0), true, true},
    };
    for (const Case& c : cases) {
        // A new kart for each case, since a contact uses up the drift and the reserve.
        Touching t([&](StandardKart& s) {
            s.kart->wallCollisionCancelsDrift = c.cancelsDrift;
            s.kart->wallCollisionCancelsBoost = c.cancelsBoost;
            s.kart->localUpWallDotComparison = c.localUp;
        });
        // Set after the fixture's step and with no step before the contact, so the wall test reads
        // this forced up direction.
        if (c.pitched) t.k.kart->upDir = Vec3(0, std::cos(tilt), -std::sin(tilt));
        t.k.kart->drifting = true;
        t.k.kart->driftDir = 1;
        t.k.kart->boostReserve = 1;
        t.Persist({t.Point(Vec3(0.3f, 0, 0.4f), c.normal)}, Vec3(0, 0, -20));
        EXPECT_EQ(t.k.kart->drifting, c.driftLeft) << c.what;
        // The reserve starts at 1, so anything above zero means the contact left it alone.
        EXPECT_EQ(t.k.kart->boostReserve > 0, c.boostLeft) << c.what;
    }
}

TEST(WallTest, KartAndProjectileContactsAreNotWalls) {
    Touching t;
    auto other = t.h.AddKart(Vec3(0, 0.7f, 5));
    auto& missile = t.h.CreateBox(Vec3(5, 1, 5), Vec3(0.3f)).AddComponent<SpawnedProjectileItem>();
    t.h.Steps(1);
    // The kart's collider sits on its rotator object, not on the root.
    eng::Collider* kartBody = other.rotator->object().GetComponent<eng::Collider>();
    eng::Collider* missileBody = missile.GetComponent<eng::Collider>();
    for (eng::Collider* c : {kartBody, missileBody}) {
        t.k.kart->drifting = true;
        t.k.kart->driftDir = 1;
        // The same head-on contact that turns the kart by -10 against the box; only the collider
        // differs here.
        t.Persist({t.Point(Vec3(0.3f, 0, 0.4f), kFacingKart, c)}, Vec3(0, 0, -20));
        EXPECT_TRUE(t.k.kart->drifting);
        EXPECT_EQ(t.k.kart->wallBounceTurn, 0);
    }
    // A projectile is never a hit; a kart always is, whatever the wall test says.
    t.Begin({t.Point(Vec3(0.3f, 0, 0.4f), kFacingKart, missileBody)}, Vec3(0, 0, -20));
    EXPECT_EQ(*t.k.collisions, 0);
    // The normal points straight up, which the wall test rejects for a level kart, so this hit can
    // come only from the kart rule.
    t.Begin({t.Point(Vec3(0.3f, 0, 0.4f), Vec3(0, 1, 0), kartBody)}, Vec3(0, 0, -20));
    EXPECT_EQ(*t.k.collisions, 1);
}

TEST(WallTest, OneHitPerCallbackAndALockOut) {
    Touching t;
    std::vector<Vec3> points;
    // Keeps the reported positions, to show which of several points was used and not just how many
    // events fired.
    t.k.kart->collisionEvent.AddListener([&](Vec3 p, Vec3) { points.push_back(p); });
    const auto a = t.Point(Vec3(0.3f, 0, 0.4f), kFacingKart);
    const auto b = t.Point(Vec3(-0.3f, 0, 0.4f), kFacingKart);
    t.Begin({t.Point(Vec3(0.3f, 0, 0.4f), kFacingKart), b}, Vec3(0, 0, -4));  // too slow
    EXPECT_EQ(*t.k.collisions, 0);
    // Both points are walls at sufficient speed, yet one event is expected, carrying the first
    // point.
    t.Begin({a, b}, Vec3(0, 0, -20));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], a.point);
    // The accepted hit starts the lock-out: 0.3 s later 0.2 s is left and a hit is ignored; after
    // 0.6 s in all it has run out and the next one counts.
    EXPECT_FLOAT_EQ(t.k.kart->wallHitTime, 0.5f);
    t.h.Simulate(0.3f);
    t.Begin({a}, Vec3(0, 0, -20));
    EXPECT_EQ(*t.k.collisions, 1);  // still locked out
    t.h.Simulate(0.3f);
    t.Begin({a}, Vec3(0, 0, -20));
    EXPECT_EQ(*t.k.collisions, 2);
}

TEST(WallTest, DrivingIntoAWallReportsOneHitAndStopsTheKart) {
    KartHarness h;
    h.CreateFloor();
    h.CreateWallAcrossZ(25).AddComponent<Wall>();
    auto k = h.AddKart(Vec3(0.3f, 0.7f, 0), 0, [](StandardKart& s) {
        s.kart->maxSpeed = 20;
        // Walls are recognised here by their Wall component, so the one added above is what makes
        // this box count.
        s.kart->wallCollisionProps.wallDetectionType = WallCollision::CollisionType::Component;
    });
    Vec3 hitVelocity(0.0f);
    k.kart->collisionEvent.AddListener([&](Vec3, Vec3 v) { hitVelocity = v; });
    k.driver->accel = 1;
    h.Simulate(4);
    // The throttle is held for the whole 4 s, yet pressing on against the wall must not report
    // further hits.
    EXPECT_EQ(*k.collisions, 1);
    // Close to the top speed of 20, so the event carries the speed of the impact and not what is
    // left after it.
    EXPECT_GT(eng::math::Magnitude(hitVelocity), 15.0f);
    // Still on the near side: the kart did not tunnel through at speed.
    EXPECT_LT(k.object->transform().position().z, 25.0f);
    EXPECT_LT(k.kart->localVel.z, 1.0f);
}

TEST(WallTest, KartsHittingEachOtherBothReport) {
    KartHarness h;
    h.CreateFloor();
    // A wall test that accepts nothing: the hits come from the kart rule alone.
    auto noWalls = [](StandardKart& s) {
        s.kart->wallCollisionProps =
            WallDetectProps(WallCollision::CollisionType::Layer, 0.5f, eng::LayerMask::None(), "");
    };
    // The karts start 16 units apart, and the 180 degree heading turns the second towards the
    // first, so equal throttle brings them together.
    auto a = h.AddKart(Vec3(0, 0.7f, -8), 0, noWalls);
    auto b = h.AddKart(Vec3(0, 0.7f, 8), 180, noWalls);
    a.driver->accel = 1;
    b.driver->accel = 1;
    h.Simulate(2.5f);
    // At least one, because with the throttles held they may part and meet again after the
    // lock-out.
    EXPECT_GE(*a.collisions, 1);
    EXPECT_GE(*b.collisions, 1);
    // The contact was not also handled as a wall, which would have set a turn.
    EXPECT_EQ(a.kart->wallBounceTurn, 0);
}

TEST(SpinOutTest, SpinsForItsTurnsAndRefusesASecondSpin) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart();
    h.Settle(0.5f);
    // Speed, reserve and drift are all given a value first, so that the checks after SpinOut show
    // each one being cleared.
    k.body->SetVelocity(Vec3(0, 0, 15));
    k.kart->boostReserve = 2;
    k.kart->drifting = true;
    k.kart->SpinOut(Kart::SpinAxis::Yaw, 1);
    EXPECT_TRUE(k.kart->spinningOut);
    EXPECT_EQ(*k.spinOuts, 1);
    EXPECT_EQ(k.kart->boostReserve, 0);
    EXPECT_FALSE(k.kart->drifting);
    EXPECT_TRUE(k.kart->boostFailed);
    EXPECT_EQ(k.velocity(), Vec3(0.0f));
    EXPECT_TRUE(k.kart->Hitparticle1->activeSelf());
    EXPECT_TRUE(k.kart->Hitparticle2->activeSelf());
    // Another axis and a higher count on purpose: had it been accepted, the spin would outlast the
    // 0.9 s simulated below and the model would lift.
    k.kart->SpinOut(Kart::SpinAxis::Pitch, 3);  // refused
    EXPECT_EQ(*k.spinOuts, 1);
    // 2 pi at 10 rad/s, slower over the last radian: 0.84 s.
    h.Simulate(0.8f);
    // 0.8 s is just short of the 0.84 s spin; the 0.1 s below takes it just past the end.
    EXPECT_TRUE(k.kart->spinningOut);
    EXPECT_EQ(k.kart->spinOffset, Vec3(0.0f));  // a yaw spin stays level
    h.Simulate(0.1f);
    EXPECT_FALSE(k.kart->spinningOut);
    // The model's direction is back to exactly forward, with no leftover angle from the last step.
    EXPECT_EQ(k.kart->spinForward, Vec3(0, 0, 1));
    EXPECT_TRUE(k.kart->Hitparticle1->activeSelf());  // the kart never switches them off
}

TEST(SpinOutTest, PitchAndRollLiftTheModelAtMidSpin) {
    struct Case {
        Kart::SpinAxis axis;
        float lift;
    } cases[] = {{Kart::SpinAxis::Yaw, 0}, {Kart::SpinAxis::Pitch, 1}, {Kart::SpinAxis::Roll, 1}};
    for (const Case& c : cases) {
        KartHarness h;
        h.CreateFloor();
        auto k = h.AddKart();
        h.Settle(0.3f);
        k.kart->SpinOut(c.axis, 1);
        // Running maxima, since the peak falls in the middle of the spin and the values return to
        // rest by its end.
        float lift = 0, bob = 0;
        // The cap is 60 steps of 0.02 s = 1.2 s, more than the 0.84 s a single turn takes. It
        // keeps a spin that never ends from hanging the test.
        for (int i = 0; i < 60 && k.kart->spinningOut; ++i) {
            lift = std::max(lift, k.kart->spinOffset.y);
            bob = std::max(bob, std::fabs(k.kart->spinForward.y));
            h.Steps(1);
        }
        EXPECT_NEAR(lift, c.lift, 0.02f) << ToString(c.axis);
        if (c.axis == Kart::SpinAxis::Yaw) {
            // A yaw spin may dip or raise the nose by up to 0.1; the extra term allows for float
            // rounding.
            EXPECT_LE(bob, 0.1f + 1e-5f);
        }
        EXPECT_FALSE(k.kart->spinningOut);
    }
}

TEST(SpinOutTest, NegativeCountEndsAtOnceButStillStopsTheKart) {
    KartHarness h;
    h.CreateFloor();
    auto k = h.AddKart();
    h.Settle(0.3f);
    k.body->SetVelocity(Vec3(0, 0, 10));
    // No turns are left to make, so the spin is over before the call returns, but its side effects
    // still happen: one event and a stopped body.
    k.kart->SpinOut(Kart::SpinAxis::Roll, -3);
    EXPECT_FALSE(k.kart->spinningOut);
    EXPECT_EQ(*k.spinOuts, 1);
    EXPECT_EQ(k.velocity(), Vec3(0.0f));
}

TEST(SpinOutTest, HazardsSpinKartsOutByContactAndByTrigger) {
    // The same hazard is tried as a solid collider and as a trigger, because the kart is told
    // about the two through different callbacks.
    for (bool trigger : {false, true}) {
        KartHarness h;
        h.CreateFloor();
        auto& hazardBox = h.CreateBox(Vec3(0, 0.6f, 12), Vec3(2, 1.2f, 1));
        hazardBox.GetComponent<eng::Collider>()->isTrigger = trigger;
        auto& hazard = hazardBox.AddComponent<Hazard>();
        hazard.spinAxis = Kart::SpinAxis::Roll;
        hazard.spinCount = 2;
        auto k = h.AddKart();
        k.driver->accel = 1;
        // Stops on the step in which the spin starts, so the times below are measured from there.
        // The cap of 200 steps is 4 s.
        for (int i = 0; i < 200 && *k.spinOuts == 0; ++i) h.Steps(1);
        ASSERT_EQ(*k.spinOuts, 1) << trigger;
        k.driver->accel = 0;  // or it drives into the hazard again afterwards
        // Two turns: 1.48 s.
        h.Simulate(1.4f);
        // The two turns last 1.48 s, between the 1.4 s here and the 1.6 s reached below. A hazard
        // that ignored spinCount would have finished after 0.84 s.
        EXPECT_TRUE(k.kart->spinningOut);
        h.Simulate(0.2f);
        EXPECT_FALSE(k.kart->spinningOut);
        // Staying near or inside the hazard during the spin did not start another one.
        EXPECT_EQ(*k.spinOuts, 1);
    }
}

// A kart spun out by a hazard stops on it or beside it; it must be able to drive off before the same
// hazard spins it again, and the next hazard along the road still spins it.
TEST(SpinOutTest, AKartDrivesOffTheHazardThatSpunItButNotPastTheNext) {
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "an oil slick" : "a barrel");
        KartHarness h;
        h.CreateFloor();
        for (float z : {12.0f, 40.0f}) {
            // A slick is long and the kart stops on it; a barrel is in the kart's way.
            auto& box = h.CreateBox(Vec3(0, 0.4f, z), trigger ? Vec3(4, 0.8f, 8) : Vec3(1.2f, 1.2f, 1.2f));
            box.GetComponent<eng::Collider>()->isTrigger = trigger;
            box.AddComponent<Hazard>();
        }
        auto k = h.AddKart();
        k.driver->accel = 1;  // held all along, as a player would
        for (int i = 0; i < 400 && *k.spinOuts == 0; ++i) h.Steps(1);
        ASSERT_EQ(*k.spinOuts, 1);
        while (k.kart->spinningOut) h.Steps(1);
        if (!trigger) k.driver->steer = 1;  // round the barrel
        h.Simulate(1.2f);
        EXPECT_EQ(*k.spinOuts, 1);
        k.driver->steer = 0;
        if (!trigger) {
            k.kart->rotator->SetRotation(eng::Quat(1, 0, 0, 0));
            k.body->SetVelocity(Vec3(0, 0, 10));
            k.body->MovePosition(Vec3(0, k.body->position().y, 30));
        }
        for (int i = 0; i < 400 && *k.spinOuts == 1; ++i) h.Steps(1);
        EXPECT_EQ(*k.spinOuts, 2);
    }
}

}  // namespace
}  // namespace kart_test
