/*
 * Drives the orbiting selection camera with scripted touches and scroll input, and checks its
 * targets separately from the view that eases toward them. Input changes velX, velY and the zoom
 * target, while x, y and distance follow over later frames, so tests read the targets at once and
 * the view only after running for some seconds. The fixture gives the camera a model to look at
 * and runs one frame before each test. The last two tests need no fixture and cover the angle
 * clamp and the calls by name.
 */
#include <gtest/gtest.h>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "progress/SelectionCamera.h"

using namespace eng;

namespace {

struct CameraFixture : ::testing::Test {
    Engine engine;
    ScriptedInput& input = InstallScriptedInput(engine);
    HeadlessRunner run{engine};
    SceneObject& model = engine.CreateObject("Model");
    SelectionCamera& camera = engine.CreateObject("Camera").AddComponent<SelectionCamera>();

    void SetUp() override {
        model.transform().SetPosition({2, 0, 3});
        // The target is looked up by engine rather than held in the camera, so it can be set or
        // cleared without touching the component.
        SelectionCamera::target(engine) = &model.transform();
        run.RunFrames(1);
    }
    // One finger put down, then moved by `delta` in the next frame.
    void Drag(Vec2 delta) {
        // The finger needs a frame at its starting point for the move to count as a drag in the
        // next one. It stays down afterwards, and a test that wants it lifted calls TouchUp.
        input.TouchDown(1, {400, 300});
        run.RunFrames(1);
        input.TouchMove(1, Vec2(400, 300) + delta);
        run.RunFrames(1);
    }
};

TEST_F(CameraFixture, WithoutATargetNothingMovesOrZooms) {
    SelectionCamera::target(engine).reset();
    camera.transform().SetPosition({1, 2, 3});
    const float x = camera.x, y = camera.y, distance = camera.distance;
    Drag({100, 50});
    // Drag and scroll are both given, so the missing target is what keeps the camera still.
    input.SetAxis("Mouse ScrollWheel", 1);
    run.RunFrames(30);
    EXPECT_EQ(camera.transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(camera.distance, distance);
    EXPECT_EQ(camera.x, x);
    EXPECT_EQ(camera.y, y);
    EXPECT_EQ(camera.velX, SelectionCamera::kHomeYaw);
}

TEST_F(CameraFixture, ADragRaisesTheYawTargetAndTheViewEasesThere) {
    const float before = camera.x;
    Drag({100, 0});
    // 100 px x 120 x 0.02 = 240 degrees, from the home yaw.
    EXPECT_FLOAT_EQ(camera.velX, SelectionCamera::kHomeYaw + 240);
    EXPECT_GT(camera.x, before);
    EXPECT_LT(camera.x, camera.velX);
    input.TouchUp(1, {500, 300});
    // Two seconds is short of the 2.5 after which a lifted finger sends the camera home. About
    // e^-2, or 0.14, of the gap is left by then, within the 0.2 allowed.
    run.RunSeconds(2);
    EXPECT_NEAR(camera.x, camera.velX, 0.2f * 240);  // closes dt of the gap each frame
}

TEST_F(CameraFixture, PitchTargetStaysWithinTheLimits) {
    // Two pixels give 2 x 120 x 0.02 = 4.8 degrees, so 1000 pixels go far past either limit.
    struct Case {
        float dragY;
        float pitch;
    } cases[] = {
        {1000, -20},     // dragging up lowers the pitch, down to the lower limit
        {-1000, 80},     // and down raises it to the upper limit
        {2, 10 - 4.8f},  // a small drag is not clamped
    };
    for (const Case& c : cases) {
        // Back to the home pose, so that each case starts from a pitch of 10.
        camera.SetValues();
        Drag({0, c.dragY});
        // Checked straight after the drag, because the lift ending the previous case sends the
        // camera home during the eight seconds that follow.
        EXPECT_FLOAT_EQ(camera.velY, c.pitch) << c.dragY;
        run.RunSeconds(8);
        EXPECT_GE(camera.y, -20.0f);
        EXPECT_LE(camera.y, 80.0f);
        input.TouchUp(1, {400, 300});
        run.RunFrames(1);
    }
}

TEST_F(CameraFixture, WithoutOrbitTouchesDoNotTurnButTheViewEasesAndZooms) {
    camera.MouseOverRectTransform(false);
    // Sets the targets directly; with orbit off, the drag of 100 pixels each way must leave them
    // as they are.
    camera.SetValues(30, 40);
    Drag({100, 100});
    EXPECT_FLOAT_EQ(camera.velX, 30);
    EXPECT_FLOAT_EQ(camera.velY, 40);
    input.SetAxis("Mouse ScrollWheel", 0.1f);  // one notch away: 0.8 nearer
    run.RunSeconds(10);
    EXPECT_NEAR(camera.x, 30, 0.1f);
    EXPECT_NEAR(camera.y, 40, 0.1f);
    // The starting distance of 5 less 0.1 x 8 = 0.8 gives 4.2.
    EXPECT_NEAR(camera.distance, 4.2f, 0.01f);
}

TEST_F(CameraFixture, TwoFingersDoNotOrbit) {
    input.TouchDown(1, {400, 300});
    input.TouchDown(2, {600, 300});
    run.RunFrames(1);
    // With one finger down these 100 pixels would turn the yaw target by 240 degrees.
    input.TouchMove(1, {500, 300});
    run.RunFrames(1);
    EXPECT_FLOAT_EQ(camera.velX, SelectionCamera::kHomeYaw);
}

TEST_F(CameraFixture, ZoomTargetIsClampedBeforeTheScrollSoItMayLieOutsideForOneFrame) {
    input.SetAxis("Mouse ScrollWheel", -2);  // toward the user: 16 farther
    run.RunFrames(1);
    // The scroll is added after the clamp, so the target reads 21 for this frame. The next frame
    // clamps it to 15 before distance can settle there.
    EXPECT_FLOAT_EQ(camera.zoomTarget(), 5 + 16);
    run.RunFrames(1);
    EXPECT_FLOAT_EQ(camera.zoomTarget(), 15);
    run.RunSeconds(10);
    EXPECT_NEAR(camera.distance, 15, 0.01f);
}

TEST_F(CameraFixture, LiftingTheFingerReturnsHomeAfterTwoAndAHalfSecondsEvenDuringANewDrag) {
    Drag({50, 0});
    input.TouchUp(1, {450, 300});
    run.RunSeconds(1);
    // The new touch does not cancel the return started by the lift. Its 20 pixels add 48 degrees
    // to the 120 of the first drag.
    Drag({20, 0});  // a new drag, still held
    const float dragged = camera.velX;
    EXPECT_NE(dragged, SelectionCamera::kHomeYaw);
    // About 2.3 seconds after the lift the dragged yaw still holds; 0.3 later the 2.5 have passed
    // and both targets are home.
    run.RunSeconds(1.3);
    EXPECT_FLOAT_EQ(camera.velX, dragged);
    run.RunSeconds(0.3);
    EXPECT_FLOAT_EQ(camera.velX, SelectionCamera::kHomeYaw);
    EXPECT_FLOAT_EQ(camera.velY, SelectionCamera::kHomePitch);
}

TEST_F(CameraFixture, LooksAtTheTargetFromItsDistance) {
    // Long enough for the easing to settle, so position and angles can be held to tight
    // tolerances.
    run.RunSeconds(20);
    EXPECT_NEAR(math::Distance(camera.transform().position(), model.transform().position()), 5, 1e-3f);
    const Vec3 toTarget = math::Normalized(model.transform().position() - camera.transform().position());
    EXPECT_NEAR(math::Dot(camera.transform().forward(), toTarget), 1, 1e-4f);
    EXPECT_NEAR(camera.x, SelectionCamera::kHomeYaw, 0.01f);
    EXPECT_NEAR(camera.y, SelectionCamera::kHomePitch, 0.01f);
}

TEST(SelectionCameraStatic, ClampAngleWrapsOnceThenClamps) {
    // The wide limits in the -720 row keep the clamp from hiding the wrap: one turn gives -360, a
    // second would give 0.
    struct Case {
        float angle, min, max, expected;
    } cases[] = {
        {-370, -20, 80, -10},     // below -360: +360
        {370, -20, 80, 10},       // above 360: -360
        {-720, -400, 400, -360},  // wraps only once
        {100, -20, 80, 80},      {-30, -20, 80, -20}, {45, -20, 80, 45},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SelectionCamera::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST(SelectionCameraStatic, SceneBindingsReachTheOperations) {
    Engine engine;
    auto& camera = engine.CreateObject("Camera").AddComponent<SelectionCamera>();
    // Arguments arrive as one text and are split at the comma. Without any, the same name restores
    // the home pose, and a single number is refused with an error.
    EXPECT_TRUE(camera.CallOperation("SetValues", "12, -3"));
    EXPECT_FLOAT_EQ(camera.velX, 12);
    EXPECT_FLOAT_EQ(camera.velY, -3);
    camera.CallOperation("SetValues");
    EXPECT_FLOAT_EQ(camera.velX, SelectionCamera::kHomeYaw);
    camera.CallOperation("MouseOverRectTransform", "false");
    EXPECT_FALSE(camera.canOrbit);
    ScopedLogCapture log;
    camera.CallOperation("SetValues", "12");
    EXPECT_TRUE(log->Contains("SelectionCamera.SetValues: argument '12'", LogLevel::Error));
}

}  // namespace
