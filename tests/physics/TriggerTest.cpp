/*
 * Steps a small physics world and checks which trigger events each side of an overlap receives,
 * how many and in which order. The tests put recording components on the trigger or on the object
 * that meets it, advance the harness, then compare the enter, stay and exit counts. Scene changes
 * such as disabling, deactivating or destroying are made between steps, except in the last test,
 * where a component switches off its own collider from inside the enter callback.
 */
#include <gtest/gtest.h>

#include <functional>

#include "physics/PhysicsHarness.h"

using namespace eng;
using eng::test::EventRecorder;
using eng::test::PhysicsHarness;

namespace {

// A 2 m trigger cube at the origin and a ball that can be placed in it or sent through it.
struct TriggerScene {
    // Must stay the first member: members are initialised in declaration order, and the references
    // below are obtained through it.
    PhysicsHarness h;
    SceneObject& trigger = h.StaticBox("pad", {0, 0, 0}, Vec3(2.0f), true);
    EventRecorder& padRec = trigger.AddComponent<EventRecorder>();
    SceneObject& ball = h.Sphere({0, 0, 0});
    EventRecorder& ballRec = ball.AddComponent<EventRecorder>();
    Rigidbody& body = PhysicsHarness::Body(ball);
    // With gravity the ball would fall out of the cube, since a trigger does not hold it up, and
    // the overlap would end by itself.
    TriggerScene() { body.useGravity = false; }
};

}  // namespace

TEST(TriggerTest, EnterStayExitAsABodyPassesThrough) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        TriggerScene s;
        s.body.isKinematic = kinematic;
        // From x = -4 at 5 m/s for 2 s the ball ends near x = 6. It touches the cube at x = -1.5
        // after about 0.5 s and is clear at x = 1.5 after about 1.1 s, so both edges fall well
        // inside the run.
        s.ball.transform().SetPosition({-4, 0, 0});
        s.body.SetVelocity({5, 0, 0});
        s.h.Simulate(2);
        // Fatal checks, because the step difference below means nothing unless there is exactly
        // one enter and one exit.
        ASSERT_EQ(s.ballRec.enters, 1);
        ASSERT_EQ(s.ballRec.exits, 1);
        EXPECT_EQ(s.padRec.enters, 1);
        EXPECT_EQ(s.padRec.exits, 1);
        // The enter step already brings a stay and the exit step does not, so the difference is
        // the number of stays: enter at step 31 and exit at step 61 give stays on 31 to 60, thirty
        // in all.
        uint64_t enter = 0, exit = 0;
        for (auto& r : s.ballRec.records) {
            if (r.what == "enter") enter = r.step;
            if (r.what == "exit") exit = r.step;
            EXPECT_EQ(r.other, s.trigger.GetComponent<Collider>());
        }
        // Stay on every step from the enter on, none once it has left.
        EXPECT_EQ(s.ballRec.stays, static_cast<int>(exit - enter));
        EXPECT_EQ(s.padRec.stays, s.ballRec.stays);
        // The ball (radius 0.5) overlaps the cube while |x| < 1.5: 3 m at 5 m/s, 30 steps.
        EXPECT_NEAR(static_cast<double>(exit - enter), 30.0, 1.0);
        EXPECT_GT(s.ball.transform().position().x, 5.0f) << "a trigger does not stop the ball";
    }
}

TEST(TriggerTest, StaticCollidersDoNotTriggerEachOther) {
    PhysicsHarness h;
    auto& pad = h.StaticBox("pad", {0, 0, 0}, Vec3(2.0f), true);
    auto& rec = pad.AddComponent<EventRecorder>();
    // The pad reaches down to y = -1 and the road up to y = -0.5, so the two do overlap by half a
    // metre. The silence comes from both being static, not from a gap.
    h.StaticBox("road", {0, -1, 0}, {10, 1, 10});
    h.Steps(5);
    EXPECT_TRUE(rec.records.empty());
}

TEST(TriggerTest, LeavingTheWorldWhileInsideExitsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(TriggerScene&)> leave;
        std::function<void(TriggerScene&)> comeBack;  // empty when there is no way back
        // Disabling a collider or the body leaves both objects active, so both hear the exit.
        // Deactivating or destroying an object silences its own recorder, and only the other side
        // is told.
        bool padHearsExit, ballHearsExit;
    };
    const Case cases[] = {
        {"trigger collider disabled",
         [](TriggerScene& s) { s.trigger.GetComponent<Collider>()->SetEnabled(false); },
         [](TriggerScene& s) { s.trigger.GetComponent<Collider>()->SetEnabled(true); }, true, true},
        {"trigger object deactivated", [](TriggerScene& s) { s.trigger.SetActive(false); },
         [](TriggerScene& s) { s.trigger.SetActive(true); }, false, true},
        {"ball collider disabled",
         [](TriggerScene& s) { s.ball.GetComponent<Collider>()->SetEnabled(false); },
         [](TriggerScene& s) { s.ball.GetComponent<Collider>()->SetEnabled(true); }, true, true},
        {"ball body disabled", [](TriggerScene& s) { s.body.SetEnabled(false); },
         [](TriggerScene& s) { s.body.SetEnabled(true); }, true, true},
        {"ball object deactivated", [](TriggerScene& s) { s.ball.SetActive(false); },
         [](TriggerScene& s) { s.ball.SetActive(true); }, true, false},
        {"ball destroyed", [](TriggerScene& s) { s.h.engine.Destroy(s.ball); }, nullptr, true, false},
        {"trigger destroyed", [](TriggerScene& s) { s.h.engine.Destroy(s.trigger); }, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, because some cases destroy one of the objects.
        TriggerScene s;
        s.h.Steps(3);
        ASSERT_EQ(s.ballRec.enters, 1);
        // Three stays after three steps: the ball starts inside, so the first step gives both the
        // enter and a stay.
        ASSERT_EQ(s.ballRec.stays, 3);
        c.leave(s);
        // At once, before any further step.
        EXPECT_EQ(s.padRec.exits, c.padHearsExit ? 1 : 0);
        EXPECT_EQ(s.ballRec.exits, c.ballHearsExit ? 1 : 0);
        // A destroyed side's recorder is gone after this frame; watch the other.
        bool padGoes = s.trigger.destroyRequested(), ballGoes = s.ball.destroyRequested();
        // The two flags are read before these steps, because a destroyed object must not be asked
        // for anything after them.
        s.h.Steps(3);
        if (!padGoes) {
            EXPECT_EQ(s.padRec.exits, c.padHearsExit ? 1 : 0) << "exit only once";
            EXPECT_EQ(s.padRec.stays, 3) << "no stays once out";
        }
        if (!ballGoes) {
            EXPECT_EQ(s.ballRec.exits, c.ballHearsExit ? 1 : 0);
            EXPECT_EQ(s.ballRec.stays, 3);
        }
        // Also keeps an empty std::function from being called, which would throw.
        if (!c.comeBack) continue;
        c.comeBack(s);
        s.h.Steps(1);
        EXPECT_EQ(s.ballRec.enters, 2) << "back in: a new enter";
        EXPECT_EQ(s.padRec.enters, 2);
    }
}

TEST(TriggerTest, ChildTriggerOfABodyReportsToTheBody) {
    PhysicsHarness h;
    auto& kart = h.engine.CreateObject("kart");
    auto& body = kart.AddComponent<Rigidbody>();
    body.useGravity = false;
    auto& kartRec = kart.AddComponent<EventRecorder>();
    // The sensor has a collider but no Rigidbody of its own; the body is on its parent, the kart.
    // That is why both recorders are expected to hear the same enter.
    auto& sensor = h.engine.CreateObject("sensor", &kart.transform());
    auto& box = sensor.AddComponent<BoxCollider>();
    box.isTrigger = true;
    auto& sensorRec = sensor.AddComponent<EventRecorder>();
    // A static wall inside the sensor; the body's own trigger must not see the body itself.
    h.StaticBox("wall", {0.2f, 0, 0}, Vec3(0.5f));
    h.Steps(2);
    EXPECT_EQ(sensorRec.enters, 1);
    EXPECT_EQ(kartRec.enters, 1);
    // The kart is told about the far collider, the wall, and not about the sensor that belongs to
    // it.
    EXPECT_EQ(kartRec.records.front().other->name(), "wall");
    // The sensor moves with its body.
    body.SetVelocity({10, 0, 0});
    // 10 m/s for 0.5 s carries the kart and its child 5 m, well past the wall, which ends at x =
    // 0.45.
    h.Simulate(0.5);
    EXPECT_EQ(kartRec.exits, 1);
    EXPECT_NEAR(sensor.transform().position().x, 5.0f, 0.01f);
}

namespace {
// Like a one-shot pick-up: switches its own trigger off when something enters.
class PickUp : public Component {
public:
    int enters = 0, exits = 0;

protected:
    void OnTriggerEnter(Collider&) override {
        ++enters;
        // This ends the overlap while its enter is still being reported. The exit must still reach
        // both sides, and the ball must get its enter before it.
        GetComponent<Collider>()->SetEnabled(false);
    }
    void OnTriggerExit(Collider&) override { ++exits; }
};
}  // namespace

TEST(TriggerTest, DisablingTheTriggerInsideItsEnterStillTellsBothSides) {
    PhysicsHarness h;
    auto& pad = h.StaticBox("pad", {0, 0, 0}, Vec3(2.0f), true);
    auto& pick = pad.AddComponent<PickUp>();
    auto& ball = h.Sphere({0, 0, 0});
    PhysicsHarness::Body(ball).useGravity = false;
    auto& rec = ball.AddComponent<EventRecorder>();
    // One step would do for the enter; the further steps show that no stay or second enter
    // follows.
    h.Steps(3);
    EXPECT_EQ(pick.enters, 1);
    EXPECT_EQ(pick.exits, 1);
    // Fatal, because the two records are indexed next. A size of 2 also rules out a stay.
    ASSERT_EQ(rec.records.size(), 2u);
    EXPECT_EQ(rec.records[0].what, "enter");
    EXPECT_EQ(rec.records[1].what, "exit");
}
