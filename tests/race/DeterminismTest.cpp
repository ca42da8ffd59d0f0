// A seeded race is the same race every time: run twice, and with the presentation (sounds,
// particles, tyre marks, the chase camera) on, every kart is in the same pose bit for bit all
// along the race and the result is the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/RaceRoute.h"
#include "flow/StartLights.h"
#include "kart/PoseDigest.h"
#include "support/RaceFixture.h"

namespace {

struct RaceOutcome {
    uint64_t poseDigest = 0;
    // Every second of the race: a spin-out's pose is gone again by the end, and a spin drawn from
    // the wrong random stream would differ only while it lasts.
    std::vector<uint64_t> along;
    std::string result;
    std::vector<std::string> finishOrder;
    float raceClock = 0;
    int spinOuts = 0;
    bool operator==(const RaceOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const RaceOutcome& r) {
    os << Torvane::DigestText(r.poseDigest) << ' ' << r.result << " clock " << r.raceClock << " spin-outs "
       << r.spinOuts << " order";
    for (const auto& n : r.finishOrder) os << " [" << n << ']';
    return os;
}

// Seven computer karts and the player's autopilot, to the end of the race.
RaceOutcome RunRace(uint64_t seed, bool presentation) {
    // The autopilot sets off three seconds late, so that the field, starting behind it, is ahead.
    RaceFixture f({.autopilot = true, .autopilotStart = 7, .presentation = presentation, .computerKarts = 7},
                  seed);
    f.Start(1);  // with seed 2: shots, spin-outs and karts home before the player
    RaceOutcome out;
    EXPECT_EQ(f.engine.FindObjectsOfType<Torvane::Kart>().size(), 8u);  // the chosen vehicle and 7
    for (Torvane::Kart* k : f.engine.FindObjectsOfType<Torvane::Kart>())
        k->spinOutEvent.AddListener([&out] { ++out.spinOuts; });
    GameplayController& race = f.race();
    float next = 1;
    f.run.RunUntil(
        [&] {
            if (f.engine.time().sinceLevelLoad() >= next) {
                out.along.push_back(Torvane::KartPoseDigest(f.engine));
                next += 1;
            }
            return race.winPaid() || (race.failedPanel && race.failedPanel->activeSelf());
        },
        120);
    out.result = race.winPaid() ? "win" : race.failedPanel->activeSelf() ? "lose" : "timeout";
    out.raceClock = race.timePassed;
    out.poseDigest = Torvane::KartPoseDigest(f.engine);
    if (auto* route = f.engine.FindObjectOfType<Torvane::RaceRoute>())
        for (const Torvane::RaceRoute::Finish& finish : route->finishes)
            out.finishOrder.push_back(finish.kart);
    return out;
}

}  // namespace

TEST(DeterminismTest, SameSeedSameRaceWithOrWithoutPresentation) {
    const RaceOutcome first = RunRace(2, false);
    ASSERT_NE(first.result, "timeout") << first;
    ASSERT_GE(first.finishOrder.size(), 2u) << first;
    ASSERT_GT(first.spinOuts, 0) << first;
    EXPECT_EQ(RunRace(2, false), first);
    EXPECT_EQ(RunRace(2, true), first);
    // The digest tells races apart: another seed spins and hands out items otherwise.
    EXPECT_NE(RunRace(3, false).poseDigest, first.poseDigest);
}

// The golden race: the digest of seed 2's race above, pinned for x86-64 Linux builds with g++ (the
// release and the sanitizer build agree). Presentation, speed and tidying work must leave it
// alone. A change that moves it on purpose changes how the game plays: run this test, take the
// digest it prints into kGoldenDigest, and say in the commit message that gameplay changed and
// why (docs/architecture.md, "Randomness and determinism").
TEST(DeterminismTest, GoldenRaceKeepsItsDigest) {
    constexpr const char* kGoldenDigest = "851afba28352cd7c";
    const RaceOutcome race = RunRace(2, false);
    EXPECT_EQ(Torvane::DigestText(race.poseDigest), kGoldenDigest) << race;
}

// The start gantry's lamps follow the countdown: red one by one, all green at the start, then off.
TEST(StartLightsTest, TheLampsCountDownRedThenGoGreenThenGoDark) {
    RaceFixture f({.autopilot = true, .presentation = true, .computerKarts = 1}, 1);
    f.Start(1);
    auto* lights = f.engine.FindObjectOfType<StartLights>();
    ASSERT_NE(lights, nullptr);
    ASSERT_EQ(lights->lamps.size(), 3u);
    std::vector<std::pair<int, bool>> seen;
    for (int i = 0; i < 6 * 60; ++i) {
        f.run.RunFrames(1);
        const std::pair<int, bool> now{lights->lit, lights->go};
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    const std::vector<std::pair<int, bool>> expected = {
        {1, false}, {2, false}, {3, false}, {3, true}, {0, false}};
    // The first frames may come before the countdown shows anything.
    if (!seen.empty() && seen.front() == std::pair<int, bool>{0, false}) seen.erase(seen.begin());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(lights->lamps[0]->color, lights->off);
}
