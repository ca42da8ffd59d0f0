#include <gtest/gtest.h>

#include "platform/render/ResolutionScale.h"

using eng::ResolutionScale;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float Frames(ResolutionScale& r, float seconds, int frames) {
    for (int i = 0; i < frames; ++i) r.Frame(seconds);
    return r.scale();
}

}  // namespace

TEST(ResolutionScale, DropsWhileFramesRunLongButNeverBelowOneCssPixel) {
    ResolutionScale r;
    r.SetFloor(1.0f / 3.0f);                        // pixel ratio 3
    EXPECT_FLOAT_EQ(Frames(r, kFrame, 200), 1.0f);  // room to spare: full density
    const float once = Frames(r, 2 * kFrame, 10);   // a third of a second at 30 fps
    EXPECT_NEAR(once, 0.85f, 1e-4);
    EXPECT_FLOAT_EQ(Frames(r, 2 * kFrame, 400), 1.0f / 3.0f);
    EXPECT_TRUE(r.atFloor());
}

TEST(ResolutionScale, RisesSlowlyWhenThereIsRoomAndKeepsOffTheSizeThatWasTooMuch) {
    ResolutionScale r;
    r.SetFloor(0.5f);
    Frames(r, 2 * kFrame, 20);
    const float dropped = r.scale();
    ASSERT_LT(dropped, 1.0f);
    // Smooth again: rises a step per second, but stays under the size that stuttered...
    const float back = Frames(r, kFrame, 300);
    EXPECT_GT(back, dropped);
    EXPECT_LT(back, 1.0f);
    // ...until that has been out of reach for ten seconds.
    EXPECT_FLOAT_EQ(Frames(r, kFrame, 900), 1.0f);
}

TEST(ResolutionScale, SkipsGapsThatAreNotTheScenesCost) {
    struct Case {
        const char* what;
        float seconds;
    } cases[] = {
        {"a hidden page", 5.0f}, {"a scene load", 0.6f}, {"no time", 0.0f}, {"a clock step back", -1.0f}};
    for (const Case& c : cases) {
        ResolutionScale r;
        r.SetFloor(0.25f);
        EXPECT_FLOAT_EQ(Frames(r, c.seconds, 100), 1.0f) << c.what;
    }
}

// Seven frames a second (a phone's GPU at three pixels per CSS pixel): the scale reaches the
// floor within a few seconds, not twenty frames per step.
TEST(ResolutionScale, AVerySlowSceneReachesTheFloorInSeconds) {
    ResolutionScale r;
    r.SetFloor(1.0f / 3.0f);
    const float slow = 1.0f / 7.0f;
    EXPECT_FLOAT_EQ(Frames(r, slow, 7 * 4), 1.0f / 3.0f);
}

TEST(ResolutionScale, AFloorOfOneOrMoreKeepsFullSize) {
    ResolutionScale r;
    r.SetFloor(1.0f);
    EXPECT_FLOAT_EQ(Frames(r, 3 * kFrame, 200), 1.0f);
    EXPECT_TRUE(r.atFloor());
}

// The next step after the floor is the quality's: the count of slow verdicts there says when.
TEST(ResolutionScale, CountsSlowVerdictsOnlyAtTheFloor) {
    ResolutionScale r;
    r.SetFloor(0.5f);
    Frames(r, 2 * kFrame, 10 * 5);  // five slow verdicts: 1, 0.85, 0.72, 0.61, 0.52 -> 0.5
    EXPECT_EQ(r.slowAtFloor(), 0);
    Frames(r, 2 * kFrame, 10 * 3);
    EXPECT_EQ(r.slowAtFloor(), 3);
    Frames(r, kFrame, 20);  // one smooth verdict
    EXPECT_EQ(r.slowAtFloor(), 0);
}
