// The difficulty the player chose sets up the field: the same race is slower for the computer
// karts on easy and faster on hard, and only easy and normal keep them within reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "control/CatchUp.h"
#include "support/RaceFixture.h"

namespace {

struct Field {
    float bestComputerTime = 0;
    float meanTopSpeed = 0;  // the computer karts' tuned top speed at the start
    int catchUps = 0;
};

Field Race(Difficulty d) {
    RaceFixture f(true, 3);
    f.prefs().difficulty = d;
    f.Start(5);
    Field out;
    std::vector<Torvane::RouteProgress*> field;
    for (eng::SceneObject* o : f.engine.FindAllWithTag("AiCar")) {
        if (!o->GetComponent<Torvane::RouteProgress>()) continue;  // the rotator carries the tag too
        field.push_back(&f.progress(*o));
        out.meanTopSpeed += o->GetComponent<Torvane::Kart>()->maxSpeed;
        out.catchUps += o->GetComponent<Torvane::CatchUp>() != nullptr;
    }
    out.meanTopSpeed /= static_cast<float>(field.size());
    const auto& route = *field.front()->route;
    f.run.RunUntil(
        [&] {
            f.race().ispause = false;
            return std::all_of(field.begin(), field.end(), [](auto* p) { return p->finished; });
        },
        300);
    out.bestComputerTime = 1e9f;
    for (const auto& finish : route.finishes)
        if (finish.kart != f.race().player->name())
            out.bestComputerTime = std::min(out.bestComputerTime, finish.time);
    return out;
}

}  // namespace

TEST(DifficultyTest, EasyIsSlowerAndHardFasterThanNormalForTheSameRace) {
    const Field easy = Race(Difficulty::Easy), normal = Race(Difficulty::Normal),
                hard = Race(Difficulty::Hard);
    EXPECT_LT(easy.meanTopSpeed, normal.meanTopSpeed);
    EXPECT_LT(normal.meanTopSpeed, hard.meanTopSpeed);
    EXPECT_GT(easy.bestComputerTime, normal.bestComputerTime);
    EXPECT_GT(normal.bestComputerTime, hard.bestComputerTime);
    EXPECT_GT(easy.catchUps, 0);
    EXPECT_EQ(normal.catchUps, easy.catchUps);
    EXPECT_EQ(hard.catchUps, 0);
}

// Far ahead of the player a computer kart gives up top speed, far behind it gains a little, and
// once the player is home it races as tuned.
TEST(DifficultyTest, CatchUpFollowsTheGapToThePlayer) {
    RaceFixture f(false, 1);
    f.prefs().difficulty = Difficulty::Easy;
    f.Start(3);
    eng::SceneObject& ai = f.engine.FindObjectOfType<Torvane::CatchUp>()->object();
    auto& catchUp = *ai.GetComponent<Torvane::CatchUp>();
    Torvane::Kart& kart = *ai.GetComponent<Torvane::Kart>();
    f.run.RunSeconds(1);
    const float tuned = kart.maxSpeed / catchUp.factor;
    Torvane::RouteProgress& player = f.progress(*f.race().player);
    Torvane::RouteProgress& self = f.progress(ai);

    player.progress = self.progress - 500;  // the player far behind
    f.run.RunFrames(2);
    EXPECT_NEAR(catchUp.factor, 1 - catchUp.easeOff, 1e-4f);
    EXPECT_NEAR(kart.maxSpeed, tuned * (1 - catchUp.easeOff), 1e-3f);
    player.progress = self.progress + 500;  // far ahead
    f.run.RunFrames(2);
    EXPECT_NEAR(catchUp.factor, 1 + catchUp.push, 1e-4f);
    player.finished = true;
    f.run.RunFrames(2);
    EXPECT_EQ(catchUp.factor, 1.0f);
    EXPECT_FLOAT_EQ(kart.maxSpeed, tuned);
}
