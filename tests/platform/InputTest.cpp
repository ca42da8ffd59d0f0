/*
 * Feeds scripted key, touch, axis and gamepad events into an engine without a window and checks
 * what the input service reports to game code. Events go to the script first, then a frame runs,
 * then the service is read, because a change becomes visible with the next frame. Key edges and
 * touch phases describe a single frame, so a check made one frame later sees something else. An
 * interruption called on the service between frames is the exception: its listeners hear of it
 * before the next frame.
 */
#include <gtest/gtest.h>

#include "platform/app/HeadlessRunner.h"
#include "platform/input/ScriptedInput.h"

using namespace eng;

namespace {
// Members are built in the order they are declared: the script is installed in the engine before
// the service is looked up, and the runner comes last. Keep that order.
struct InputTest : ::testing::Test {
    Engine engine;
    ScriptedInput& script = InstallScriptedInput(engine);
    Input& input = engine.Service<Input>();
    HeadlessRunner run{engine};
};
}  // namespace

TEST_F(InputTest, KeyDownAndUpInOneFrameReportBothAndEndReleased) {
    script.TapKey(Key::W);
    run.RunFrames(1);
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    // The edges tell what happened during the frame, GetKey how it ended. That way a quick tap is
    // not lost.
    EXPECT_FALSE(input.GetKey(Key::W));
    run.RunFrames(1);
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    EXPECT_FALSE(input.GetKeyUp(Key::W));
}

TEST_F(InputTest, HeldKeyIsDownOnlyInItsFirstFrame) {
    script.PressKey(Key::Space);
    script.PressKey(Key::Space);  // a repeat changes nothing
    run.RunFrames(1);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    run.RunFrames(1);
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    script.ReleaseKey(Key::Space);
    run.RunFrames(1);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesWithMovementInPixels) {
    script.TouchDown(7, {100, 100});
    run.RunFrames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // The script's id 7 does not reach the game, which sees small ids counted from 0.
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);

    script.TouchMove(7, {130, 90});
    script.TouchMove(7, {150, 80});
    run.RunFrames(1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // Both moves fall in one frame and are summed: from (100, 100) to (150, 80) is (50, -20).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(50, -20));
    EXPECT_EQ(input.GetTouch(0).position, Vec2(150, 80));

    run.RunFrames(1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0, 0));

    script.TouchUp(7, {150, 80});
    run.RunFrames(1);
    // A lifted finger stays listed for one frame, so that game code can see the Ended phase. It is
    // gone in the next.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    run.RunFrames(1);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_THROW(input.GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, TapInsideOneFrameBeginsThenEndsNextFrame) {
    script.TouchDown(1, {10, 10});
    script.TouchUp(1, {10, 10});
    run.RunFrames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // The lift is held back a frame, since a touch has one phase per frame and Began would
    // otherwise go unseen.
    run.RunFrames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    run.RunFrames(1);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, FingersGetTheLowestFreeIds) {
    script.TouchDown(100, {1, 1});
    script.TouchDown(200, {2, 2});
    run.RunFrames(1);
    script.TouchUp(100, {1, 1});
    // Two frames: the first reports finger 100 as Ended, the second drops it and frees its id 0.
    run.RunFrames(2);
    script.TouchDown(300, {3, 3});
    run.RunFrames(1);
    ASSERT_EQ(input.touchCount(), 2);
    // The list keeps the order of arrival, not of ids: finger 200 still has id 1 and comes first,
    // while finger 300 takes the freed 0.
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).fingerId, 0);
}

TEST_F(InputTest, AxesFromKeysSticksScrollAndOverrides) {
    script.PressKey(Key::A);
    script.PressKey(Key::UpArrow);
    script.Scroll(2);
    run.RunFrames(1);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1);
    EXPECT_EQ(input.GetAxis("Vertical"), 1);
    // A scroll of 2 reads as 0.2, a tenth for each unit.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.2f);

    Gamepad pad;
    pad.connected = true;
    pad.leftStick = {0, -0.6f};
    // With the key up, the stick alone drives the vertical axis. A stays held, which is why the
    // horizontal axis returns to -1 once the override has lapsed.
    script.ReleaseKey(Key::UpArrow);
    script.SetGamepad(0, pad);
    script.SetAxis("Horizontal", 0.25f);
    run.RunFrames(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.25f);  // override wins for one frame
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.6f);
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0);
    run.RunFrames(1);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1);

    try {
        input.GetAxis("Jump");
        FAIL() << "unknown axis accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'Jump'"), std::string::npos);
    }
}

// A phone call or a lost window focus: the lifts of the fingers and keys held then may never
// arrive, so the service lets go of everything itself, and says so before the next frame.
TEST_F(InputTest, InterruptionLetsGoOfHeldKeysAndTouchesAndTellsAtOnce) {
    int told = 0;
    input.interrupted.AddListener([&] { ++told; });
    script.PressKey(Key::W);
    script.TouchDown(7, {100, 50});
    script.TouchDown(8, {300, 50});
    // Two frames take the touches past Began, so the interruption meets fingers that are already
    // resting.
    run.RunFrames(2);
    ASSERT_TRUE(input.GetKey(Key::W));
    ASSERT_EQ(input.touchCount(), 2);

    input.Interrupt();  // as the page does, between frames
    // Listeners are called inside Interrupt, while keys and touches show the release in the next
    // frame.
    EXPECT_EQ(told, 1);
    run.RunFrames(1);
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    ASSERT_EQ(input.touchCount(), 2);
    for (const Touch& t : input.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    // The browser's late lift of a finger let go already changes nothing.
    script.TouchUp(7, {100, 50});
    script.TouchMove(8, {310, 50});
    run.RunFrames(1);
    EXPECT_EQ(input.touchCount(), 0);

    // The desktop backend reports it during its poll: released in that same frame.
    script.PressKey(Key::A);
    run.RunFrames(1);
    script.Interrupt();
    run.RunFrames(1);
    EXPECT_EQ(told, 2);
    // Counts both routes: the direct call on the service and the one reported through the script.
    EXPECT_EQ(input.interruptions(), 2);
    EXPECT_FALSE(input.GetKey(Key::A));
}
