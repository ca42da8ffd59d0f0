// The catch-up's share of top speed by the gap to the player: nothing near, a ramp beyond, the
// whole of it far off, on both sides.
#include <gtest/gtest.h>

#include "control/CatchUp.h"

TEST(CatchUpTest, TopSpeedShareRampsWithTheGapToThePlayer) {
    Torvane::CatchUp c;
    c.aheadFrom = 30;
    c.aheadFull = 130;
    c.easeOff = 0.1f;
    c.behindFrom = 50;
    c.behindFull = 150;
    c.push = 0.04f;
    const std::pair<float, float> rows[] = {
        {0, 1},          // side by side
        {30, 1},         // just within reach ahead
        {80, 0.95f},     // halfway up the ahead ramp
        {130, 0.9f},     // the whole ease-off
        {5000, 0.9f},    // and no more however far
        {-50, 1},        // just within reach behind
        {-100, 1.02f},   // halfway up the push
        {-150, 1.04f},   // the whole push
        {-9000, 1.04f},  // and no more
    };
    for (auto [gap, factor] : rows) EXPECT_NEAR(c.FactorAt(gap), factor, 1e-5f) << "gap " << gap;
}
