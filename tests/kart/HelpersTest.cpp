// Pure helpers: F and the wall test strategies.
#include <gtest/gtest.h>

#include "KartHarness.h"
#include "kart/F.h"
#include "kart/Wall.h"
#include "kart/WallCollision.h"
#include "platform/core/Log.h"

namespace kart_test {
namespace {

using Torvane::F;
using Torvane::WallCollision;
using Torvane::WallCollisionProps;
using Type = WallCollision::CollisionType;

// An exact comparison is enough here because MaxAbs returns one of its inputs unchanged, or 0 for
// an empty list. A later number replaces the current pick only if its magnitude is strictly
// larger: in {0, -2, 1} the -2 replaces 0, then 1 fails against 2 and the result is -2.
TEST(FTest, MaxAbsKeepsSignAndPrefersEarlierOnTies) {
    struct Case {
        std::vector<float> nums;
        float expected;
    } cases[] = {
        {{0.3f, -0.5f}, -0.5f},        // larger magnitude wins, sign kept
        {{0.5f, -0.5f}, 0.5f},         // tie: the earlier one
        {{-0.5f, 0.5f}, -0.5f},        // tie the other way round
        {{}, 0.0f},                    // empty
        {{0.0f, 0.0f}, 0.0f},          // all zero
        {{0.0f, -2.0f, 1.0f}, -2.0f},  // the largest anywhere in the list
    };
    for (const Case& c : cases) EXPECT_EQ(F::MaxAbs(c.nums), c.expected);
}

// The chain is root > mid > leaf, and mid never gets a Wall. Once root has one, the search must
// pass both the match on leaf and the gap at mid, so stopping at the first hit or the first miss
// would fail.
TEST(FTest, TopmostParentComponentAndContains) {
    KartHarness h;
    eng::SceneObject& root = h.engine().CreateObject("root");
    eng::SceneObject& mid = h.engine().CreateObject("mid", &root.transform());
    eng::SceneObject& leaf = h.engine().CreateObject("leaf", &mid.transform());
    auto& leafWall = leaf.AddComponent<Torvane::Wall>();
    EXPECT_EQ(F::GetTopmostParentComponent<Torvane::Wall>(leaf.transform()), &leafWall);
    auto& rootWall = root.AddComponent<Torvane::Wall>();
    // The highest one in the chain wins.
    EXPECT_EQ(F::GetTopmostParentComponent<Torvane::Wall>(leaf.transform()), &rootWall);
    EXPECT_EQ(F::GetTopmostParentComponent<Torvane::Kart>(leaf.transform()), nullptr);
    EXPECT_TRUE(F::IsWall(leaf.transform()));
    EXPECT_FALSE(F::IsKart(leaf.transform()));
    // Contains takes a layer index, not a mask. 0b1010 has bits 1 and 3 set, so layer 3 is in it
    // and layer 2 is not.
    EXPECT_TRUE(F::Contains(eng::LayerMask(0b1010), 3));
    EXPECT_FALSE(F::Contains(eng::LayerMask(0b1010), 2));
}

// A dynamic_cast to the wrong class gives null, so each check pins the concrete type behind the
// base pointer. The object is owned by a temporary, so the pointer from get() must not be kept
// beyond the check.
TEST(WallCollisionTest, FactoryPicksTheStrategy) {
    EXPECT_NE(dynamic_cast<Torvane::NormalWallCollision*>(WallCollision::CreateFromType(Type::Normal).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<Torvane::LayerWallCollision*>(WallCollision::CreateFromType(Type::Layer).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<Torvane::TagWallCollision*>(WallCollision::CreateFromType(Type::Tag).get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<Torvane::ComponentWallCollision*>(WallCollision::CreateFromType(Type::Component).get()),
        nullptr);
    // An out-of-range value falls back to the normal test.
    EXPECT_NE(dynamic_cast<Torvane::NormalWallCollision*>(
                  WallCollision::CreateFromType(static_cast<Type>(7)).get()),
              nullptr);
}

TEST(WallCollisionTest, StrategiesJudgeContacts) {
    KartHarness h;
    // This box satisfies the layer, tag and component tests at once (layer 4, "Barrier", a Wall),
    // while the plain one satisfies none. The table pairs it with an upward floor normal and the
    // plain box with a vertical face, so those three strategies pass only if they ignore the
    // normal.
    eng::SceneObject& wallish = h.CreateBox(Vec3(0, 0, 10), Vec3(1), Vec3(0.0f), 4);
    wallish.SetTag("Barrier");
    wallish.AddComponent<Torvane::Wall>();
    eng::SceneObject& plain = h.CreateBox(Vec3(0, 0, 20), Vec3(1));
    auto* wallCol = wallish.GetComponent<eng::Collider>();
    auto* plainCol = plain.GetComponent<eng::Collider>();

    auto contact = [](eng::Collider* other, Vec3 normal) {
        eng::ContactPoint p;
        p.normal = normal;
        p.otherCollider = other;
        return p;
    };
    // The limit passed below is 0.5, the cosine of 60 degrees. The 50 degree ramp has an up
    // component of about 0.64 and counts as floor; the steeper face has 0.5 - 0.02 = 0.48 and
    // counts as wall.
    const float s60 = std::sin(60 * eng::math::kDeg2Rad), c60 = std::cos(60 * eng::math::kDeg2Rad);
    const float s50 = std::sin(50 * eng::math::kDeg2Rad), c50 = std::cos(50 * eng::math::kDeg2Rad);
    struct Case {
        const char* what;
        Type type;
        eng::ContactPoint contact;
        std::string tag;
        bool wall;
    } cases[] = {
        {"vertical face", Type::Normal, contact(plainCol, Vec3(0, 0, -1)), "", true},
        {"floor", Type::Normal, contact(plainCol, Vec3(0, 1, 0)), "", false},
        {"50 degree ramp", Type::Normal, contact(plainCol, Vec3(0, c50, -s50)), "", false},
        {"61 degree face", Type::Normal, contact(plainCol, Vec3(0, c60 - 0.02f, -s60)), "", true},
        {"layer in mask", Type::Layer, contact(wallCol, Vec3(0, 1, 0)), "", true},
        {"layer not in mask", Type::Layer, contact(plainCol, Vec3(0, 0, -1)), "", false},
        {"tag matches", Type::Tag, contact(wallCol, Vec3(0, 1, 0)), "Barrier", true},
        {"tag differs", Type::Tag, contact(plainCol, Vec3(0, 0, -1)), "Barrier", false},
        {"component present", Type::Component, contact(wallCol, Vec3(0, 1, 0)), "", true},
        {"component absent", Type::Component, contact(plainCol, Vec3(0, 0, -1)), "", false},
    };
    for (const Case& c : cases) {
        auto detector = WallCollision::CreateFromType(c.type);
        // Every strategy gets the same full set of props: contact, up direction, dot limit, layer
        // mask and tag. Only the detector type decides which of them matter.
        WallCollisionProps props(c.contact, Vec3(0, 1, 0), 0.5f, eng::LayerMask::Only(4), c.tag);
        EXPECT_EQ(detector->WallTest(props), c.wall) << c.what;
    }
}

// The box's tag equals the wanted one, so a bare comparison would report a wall. The strategy has
// to reject the empty tag itself and log a warning.
TEST(WallCollisionTest, EmptyTagWarnsAndIsNoWall) {
    KartHarness h;
    eng::SceneObject& box = h.CreateBox(Vec3(0), Vec3(1));
    box.SetTag("");
    eng::ContactPoint p;
    p.otherCollider = box.GetComponent<eng::Collider>();
    // The capture has to exist before WallTest runs, or the warning would not be in it.
    eng::ScopedLogCapture log;
    Torvane::TagWallCollision tagTest;
    EXPECT_FALSE(tagTest.WallTest(WallCollisionProps(p, Vec3(0, 1, 0), 0.5f, eng::LayerMask(), "")));
    EXPECT_TRUE(log->Contains("Wall tag is null or empty."));
}

}  // namespace
}  // namespace kart_test
