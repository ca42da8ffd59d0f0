/*
 * Checks the rotation and vector helpers, then the transform hierarchy that uses them. The maths
 * tests fix the conventions the later expectations rest on: forward is z, right is x, up is y, and
 * angles are in degrees. The transform tests each build their own Engine, change a local or parent
 * value, and read the world pose back at once, without running a frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace eng;
using namespace eng::math;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, ConventionsYawRightPositive) {
    // Yawing by +90 degrees turns forward (z) into right (x).
    ExpectNear(Euler(0, 90, 0) * kForward, kRight);
    // Pitching by +90 degrees about x turns forward into down.
    ExpectNear(Euler(90, 0, 0) * kForward, kDown);
    // Euler order: z, then x, then y.
    Quat q = Euler(30, 45, 60);
    Quat expected = AngleAxis(45, kUp) * AngleAxis(30, kRight) * AngleAxis(60, kForward);
    // q and -q are the same rotation, so the absolute dot product is compared; 1 means equal
    // whichever sign came out.
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-5f);
    Vec3 e = ToEuler(q);
    ExpectNear(e, Vec3(30, 45, 60), 1e-2f);
}

TEST(MathTest, LookRotationAndBlendsStayFinite) {
    Quat q = LookRotation(kRight, kUp);
    ExpectNear(q * kForward, kRight);
    ExpectNear(q * kUp, kUp);
    // Degenerate inputs never produce NaN.
    EXPECT_TRUE(IsFinite(LookRotation(kZero, kUp)));
    // Looking along the up vector leaves no unique right axis.
    EXPECT_TRUE(IsFinite(LookRotation(kUp, kUp)));
    EXPECT_TRUE(IsFinite(Slerp(kZero, kUp, 0.5f)));
    // Opposite directions have no single arc between them, so the halfway direction is a free
    // choice; it just has to be finite.
    EXPECT_TRUE(IsFinite(Slerp(kUp, kDown, 0.5f)));
    ExpectNear(Slerp(kForward, kRight, 0.5f), Normalized(Vec3(1, 0, 1)));
    // The rotation blend clamps its fraction and takes the short way round.
    Quat a = Euler(0, 10, 0), b = -Euler(0, 30, 0);
    // b is negated, so its dot product with a is negative and a plain blend would go the long way.
    // The fraction 2 is cut to 1, which lands on the 30-degree yaw.
    ExpectNear(Blend(a, b, 2.0f) * kForward, Euler(0, 30, 0) * kForward);
    EXPECT_FLOAT_EQ(Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(IntSign(0.0f), 0);
    EXPECT_FLOAT_EQ(Repeat(-30, 360), 330.0f);
}

TEST(TransformTest, HierarchyPointsAndDirections) {
    Engine e;
    auto& parent = e.CreateObject("parent");
    auto& child = e.CreateObject("child", &parent.transform());
    Transform& p = parent.transform();
    Transform& c = child.transform();
    p.SetPosition(Vec3(10, 0, 0));
    p.SetRotation(Euler(0, 90, 0));
    c.SetLocalPosition(Vec3(0, 0, 2));
    // The parent's yaw turns the local offset (0, 0, 2) into (2, 0, 0), which is added to x = 10.
    ExpectNear(c.position(), Vec3(12, 0, 0));
    ExpectNear(c.forward(), kRight);
    ExpectNear(p.TransformPoint(Vec3(0, 1, 1)), Vec3(11, 1, 0));
    ExpectNear(p.InverseTransformPoint(Vec3(11, 1, 0)), Vec3(0, 1, 1));
    ExpectNear(p.InverseTransformDirection(kRight), kForward);
    // Scale affects points and vectors, not directions.
    p.SetLocalScale(Vec3(2));
    // Scale 2 doubles the offset before it is turned: 10 + 2 * 2 = 14.
    ExpectNear(c.position(), Vec3(14, 0, 0));
    ExpectNear(p.TransformVector(kForward), Vec3(2, 0, 0));
    ExpectNear(p.TransformDirection(kForward), kRight);
    ExpectNear(p.InverseTransformPoint(c.position()), Vec3(0, 0, 2));

    // Rotate in local and world space.
    p.SetLocalScale(Vec3(1));
    p.SetRotation(kIdentity);
    c.SetLocalRotation(Euler(0, 90, 0));
    c.Rotate(Vec3(90, 0, 0), Space::Self);  // pitch about its own right axis (world -z)
    ExpectNear(c.forward(), kDown);
    c.SetLocalRotation(Euler(0, 90, 0));
    c.Rotate(Vec3(90, 0, 0), Space::World);  // about world x
    // World x is already the child's forward direction, so that stays put while up swings from y
    // to z.
    ExpectNear(c.forward(), kRight);
    ExpectNear(c.up(), Vec3(0, 0, 1));
}

TEST(TransformTest, ReparentKeepsWorldPoseAndVersionsMove) {
    Engine e;
    auto& a = e.CreateObject("a");
    auto& b = e.CreateObject("b");
    auto& leaf = e.CreateObject("leaf");
    a.transform().SetPosition(Vec3(1, 2, 3));
    b.transform().SetPosition(Vec3(-5, 0, 0));
    b.transform().SetRotation(Euler(0, 45, 0));
    leaf.transform().SetPosition(Vec3(4, 4, 4));
    leaf.transform().SetParent(&a.transform());
    ExpectNear(leaf.transform().position(), Vec3(4, 4, 4));
    uint64_t v = leaf.transform().poseVersion();
    leaf.transform().SetParent(&b.transform());
    ExpectNear(leaf.transform().position(), Vec3(4, 4, 4));
    // The version changes even though the world position did not, so a new version does not prove
    // that the object moved.
    EXPECT_NE(leaf.transform().poseVersion(), v);
    v = leaf.transform().poseVersion();
    b.transform().SetPosition(Vec3(0));  // moving the parent moves the child's world pose
    EXPECT_NE(leaf.transform().poseVersion(), v);
    EXPECT_TRUE(leaf.transform().IsChildOf(b.transform()));
    EXPECT_FALSE(leaf.transform().IsChildOf(a.transform()));
    EXPECT_EQ(&leaf.transform().root(), &b.transform());
    EXPECT_EQ(b.transform().Find("leaf"), &leaf.transform());
    EXPECT_THROW(b.transform().GetChild(3), std::out_of_range);
    // leaf is already below b, so this would close a loop in the hierarchy.
    EXPECT_THROW(b.transform().SetParent(&leaf.transform()), std::invalid_argument);
}
