// The SDL backend fed with synthetic events; needs no display (SDL's event queue and its virtual
// joystick work without video).
#include <gtest/gtest.h>

#include "platform/app/HeadlessRunner.h"
#include "platform/input/SdlInput.h"
#include "platform/input/SdlTestEvents.h"

using namespace eng;
using namespace eng::sdltest;

namespace {
// Members are built in declaration order: the engine must exist before the input is installed in
// it and before the runner takes it.
struct SdlInputTest : ::testing::Test {
    Engine engine;
    Input& input = engine.Install(std::make_unique<Input>(std::make_unique<SdlInput>()));
    HeadlessRunner run{engine};
};
}  // namespace

TEST_F(SdlInputTest, KeysIgnoreRepeatsAndDownUpInOneFrameCounts) {
    PushKey(Key::W, true);
    PushKey(Key::W, true, true);
    PushKey(Key::W, false);
    PushKey(Key::Escape, true);
    // One frame takes in the whole queue, so W reports both its press and its release yet ends up
    // not held, while Escape, with no release, stays held.
    run.RunFrames(1);
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKey(Key::Escape));
}

TEST_F(SdlInputTest, TouchesAndTheMouseBecomeFingersWithYUp) {
    PushFinger(FingerEvent::Down, 55, 0.5f, 0.25f);
    PushMouseButton(true, 100, 700);
    PushMouseButton(true, 5, 5, true);  // SDL's copy of a touch: ignored
    run.RunFrames(1);
    ASSERT_EQ(input.touchCount(), 2);
    // The expected values fit a 1280 by 720 window: 0.5 * 1280 = 640 and (1 - 0.25) * 720 = 540.
    // The mouse counts pixels from the top, so its 700 becomes 720 - 700 = 20.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(640, 540));
    EXPECT_EQ(input.GetTouch(1).position, Vec2(100, 20));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);

    PushFinger(FingerEvent::Move, 55, 0.5f, 0.5f);
    PushMouseButton(false, 100, 700);
    run.RunFrames(1);
    // The finger went from 540 to 0.5 * 720 = 360, so moving down the screen gives a negative y
    // delta.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0, -180));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, WheelQuitAndVirtualController) {
    PushWheel(1);
    PushQuit();
    run.RunFrames(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_TRUE(engine.quitRequested());

    VirtualController pad;
    engine.Frame(1.0f / 60.0f);  // the controller arrives
    pad.SetLeftStick({1, 1});
    pad.SetButton(GamepadButton::South, true);
    // Stick and button were set after the last frame, so another one must run before the gamepad
    // and the axes show them.
    engine.Frame(1.0f / 60.0f);
    const Gamepad& state = input.gamepad(0);
    EXPECT_TRUE(state.connected);
    EXPECT_FLOAT_EQ(state.leftStick.x, 1.0f);
    EXPECT_FLOAT_EQ(state.leftStick.y, 1.0f);
    EXPECT_TRUE(state.Held(GamepadButton::South));
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
}
