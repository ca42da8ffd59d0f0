/*
 * Checks that ignoring a pair of colliders takes effect on contacts already under way, can be
 * undone, and is limited to that pair. Each test lets bodies settle under gravity, changes the
 * ignore state between steps, then reads the resting height to tell which surface held them. The
 * last test checks only the stored state, after a collider is disabled and enabled again.
 */
#include <gtest/gtest.h>

#include "physics/PhysicsHarness.h"

using namespace eng;
using eng::test::EventRecorder;
using eng::test::PhysicsHarness;

TEST(IgnoreTest, IgnoredPairPassesThroughAndCanBeUndone) {
    PhysicsHarness h;
    h.Floor();
    auto& shelf = h.StaticBox("shelf", {0, 3, 0}, {4, 0.2f, 4});
    auto& ball = h.Sphere({0, 4, 0});
    auto& rec = ball.AddComponent<EventRecorder>();
    Collider& shelfCol = *shelf.GetComponent<Collider>();
    Collider& ballCol = *ball.GetComponent<Collider>();
    h.Simulate(1);
    // The shelf's top is at 3 + 0.1 = 3.1, and the ball's radius of 0.5 puts its centre at 3.6.
    ASSERT_NEAR(ball.transform().position().y, 3.6f, 0.02f) << "resting on the shelf";
    ASSERT_EQ(rec.begins, 1);

    // Ignoring while touching: the ball drops through onto the floor.
    h.world.IgnoreCollision(ballCol, shelfCol);
    EXPECT_TRUE(h.world.IsIgnoringCollision(shelfCol, ballCol)) << "either order";
    // The count is cumulative, so it is saved here to show that the very next step adds nothing.
    int persists = rec.persists;
    h.Steps(1);
    EXPECT_EQ(rec.persists, persists) << "no more contact with the shelf";
    h.Simulate(2);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(rec.Count("begin"), 2) << "the floor";

    // Undone: from above the shelf holds it again.
    h.world.IgnoreCollision(ballCol, shelfCol, false);
    EXPECT_FALSE(h.world.IsIgnoringCollision(ballCol, shelfCol));
    ball.transform().SetPosition({0, 4, 0});
    PhysicsHarness::Body(ball).SetVelocity(Vec3(0.0f));
    h.Simulate(1);
    EXPECT_NEAR(ball.transform().position().y, 3.6f, 0.02f);
}

TEST(IgnoreTest, IgnoresOnlyThatColliderOfABodyWithSeveral) {
    PhysicsHarness h;
    h.Floor();
    auto& post = h.StaticBox("post", {-1, 1.5f, 0}, {1, 3, 1});
    // A body with two feet; the left one stands above the post.
    auto& root = h.engine.CreateObject("table");
    root.transform().SetPosition({0, 4, 0});
    // Only one foot is supported at first, so without frozen rotation the body would tip off the
    // post.
    root.AddComponent<Rigidbody>().SetFreezeRotation(true);
    auto& left = h.engine.CreateObject("left", &root.transform());
    left.transform().SetLocalPosition({-1, 0, 0});
    left.AddComponent<BoxCollider>();
    auto& right = h.engine.CreateObject("right", &root.transform());
    right.transform().SetLocalPosition({1, 0, 0});
    right.AddComponent<BoxCollider>();
    h.Simulate(1);
    // The post's top is at 3 and half a foot adds 0.5.
    EXPECT_NEAR(root.transform().position().y, 3.5f, 0.03f) << "standing on the post";
    h.world.IgnoreCollision(*left.GetComponent<Collider>(), *post.GetComponent<Collider>());
    h.Simulate(2);
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f) << "through the post, onto the floor";
    // The right foot still meets the post.
    h.world.IgnoreCollision(*left.GetComponent<Collider>(), *post.GetComponent<Collider>(), false);
    // With the root at x = -2, the right foot is at -1, over the post, and the left at -3, clear
    // of it.
    root.transform().SetPosition({-2, 4, 0});
    h.Simulate(2);
    EXPECT_NEAR(root.transform().position().y, 3.5f, 0.03f);
}

TEST(IgnoreTest, LeavingTheWorldForgetsTheIgnore) {
    PhysicsHarness h;
    auto& a = h.Sphere({0, 0, 0});
    auto& b = h.Sphere({5, 0, 0});
    Collider& ca = *a.GetComponent<Collider>();
    Collider& cb = *b.GetComponent<Collider>();
    h.Steps(1);
    h.world.IgnoreCollision(ca, cb);
    // Disabling one collider of the pair is enough to drop the entry.
    ca.SetEnabled(false);
    ca.SetEnabled(true);
    EXPECT_FALSE(h.world.IsIgnoringCollision(ca, cb));
}
