/*
 * Feeds simulated keys and a gamepad into a running race and checks what comes out in the engine's
 * control state, the missile counts and the pause state. Both tests start level 1 and run past the
 * countdown first. After that, input is set and at least one frame is stepped before a result is
 * read, so that the game has processed it.
 */
#include <gtest/gtest.h>

#include "support/RaceFixture.h"

using Torvane::InputManager;

TEST(DesktopControlsTest, KeysAndPadActLikeTheOnScreenButtons) {
    RaceFixture f;
    f.Start(1);
    f.RunPastCountdown();
    f.input->PressKey(eng::Key::UpArrow);
    f.input->PressKey(eng::Key::LeftShift);
    f.run.RunFrames(1);
    EXPECT_EQ(InputManager::controls(f.engine).accelInput, 1.0f);
    EXPECT_TRUE(InputManager::controls(f.engine).driftButton);
    f.input->ReleaseKey(eng::Key::UpArrow);
    f.input->ReleaseKey(eng::Key::LeftShift);
    f.input->TapKey(eng::Key::Alpha3);
    f.run.RunFrames(1);
    EXPECT_EQ(InputManager::controls(f.engine).accelInput, 0.0f);
    EXPECT_FALSE(InputManager::controls(f.engine).driftButton);
    EXPECT_EQ(f.race().missile3, 1);

    eng::Gamepad pad;
    pad.connected = true;
    pad.rightTrigger = 1;
    // The stick is pushed short of its end, yet 0.9 must come out as full steering, 1.0, just as a
    // held steering button gives.
    pad.leftStick = eng::Vec2(0.9f, 0);
    f.input->SetGamepad(0, pad);
    f.run.RunFrames(1);
    EXPECT_EQ(InputManager::controls(f.engine).accelInput, 1.0f);
    EXPECT_EQ(InputManager::controls(f.engine).steerInput, 1.0f);
    // A default pad replaces the held trigger and stick, so both axes must fall back to 0 and not
    // keep their last values.
    f.input->SetGamepad(0, eng::Gamepad{});
    f.run.RunFrames(1);
    EXPECT_EQ(InputManager::controls(f.engine).accelInput, 0.0f);
    EXPECT_EQ(InputManager::controls(f.engine).steerInput, 0.0f);

    f.input->TapKey(eng::Key::P);
    f.run.RunFrames(1);
    EXPECT_TRUE(f.race().pausePanel->activeSelf());
    f.input->TapKey(eng::Key::P);
    f.run.RunFrames(1);
    EXPECT_FALSE(f.race().pausePanel->activeSelf());
}

// Paused, no key drives or fires: not the missiles, not the item, not the throttle; a key held
// through the pause takes effect again after it.
TEST(DesktopControlsTest, PausedKeysPressNothing) {
    RaceFixture f;
    f.Start(1);
    f.RunPastCountdown();
    f.input->TapKey(eng::Key::P);
    f.run.RunFrames(1);
    ASSERT_TRUE(f.race().ispause);
    f.input->TapKey(eng::Key::Alpha1);
    f.input->PressKey(eng::Key::W);
    f.input->PressKey(eng::Key::UpArrow);
    f.input->PressKey(eng::Key::E);
    f.run.RunFrames(2);
    EXPECT_EQ(f.race().missile1, 2);
    EXPECT_EQ(InputManager::controls(f.engine).accelInput, 0.0f);
    EXPECT_FALSE(InputManager::controls(f.engine).itemButtonDown);
    f.input->TapKey(eng::Key::P);
    f.run.RunFrames(2);
    EXPECT_FALSE(f.race().ispause);
    EXPECT_EQ(InputManager::controls(f.engine).accelInput, 1.0f);  // the arrow key, still held
    // The count is still 2 until this tap. Had the tap made during the pause been kept for later,
    // the count would end at 0, not 1.
    f.input->TapKey(eng::Key::Alpha1);
    f.run.RunFrames(1);
    EXPECT_EQ(f.race().missile1, 1);
}
