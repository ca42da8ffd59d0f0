// A person's thumbs on the touch buttons (digital steering, a reaction delay) can finish every
// track, and a slow beginner can win the first level: the tracks and vehicles are tuned for it.
#include <gtest/gtest.h>

#include <string>

#include "control/KartRespawner.h"
#include "control/ThumbDriver.h"
#include "support/RaceFixture.h"

namespace {

struct ThumbRace {
    bool finished = false;  // on the route's finish list
    bool won = false;
    int respawns = 0;
    int wallHits = 0;
    int laps = 1;
};

ThumbRace RunThumbRace(const char* skill, int level, int mode, int vehicle, uint64_t seed) {
    RaceFixture f(
        {.thumbDriver = true, .thumbSkill = Torvane::ThumbSkill::Parse(skill), .presentation = false}, seed);
    f.Start(level, mode, vehicle);
    ThumbRace out;
    GameplayController& race = f.race();
    f.run.RunUntil([&] { return race.winPaid() || race.failedPanel->activeSelf(); }, 240);
    out.won = race.winPaid();
    const auto& route = *f.engine.FindObjectOfType<Torvane::RaceRoute>();
    for (const Torvane::RaceRoute::Finish& finish : route.finishes)
        out.finished |= finish.kart == race.player->name();
    out.laps = route.laps;
    if (auto* respawner = race.player->GetComponent<Torvane::KartRespawner>())
        out.respawns = respawner->respawns;
    if (auto* thumb = race.player->GetComponent<Torvane::ThumbDriver>())
        for (const Torvane::ThumbIncident& incident : thumb->incidents)
            out.wallHits += incident.kind == "wall";
    return out;
}

}  // namespace

// A middling player (a quarter-second late, no drifting) gets round every track without being
// put back on it, and without living on the walls (a few touches a lap).
TEST(ThumbDriverTest, MiddlingThumbsFinishEveryTrack) {
    for (int track = 0; track <= content::kLevelCount; ++track) {
        SCOPED_TRACE(track == 0 ? std::string("free mode") : "level " + std::to_string(track));
        const ThumbRace r = RunThumbRace("0.25", track == 0 ? 1 : track, track == 0 ? 1 : 2, 1, 1);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.respawns, 0);
        EXPECT_LE(r.wallHits, 8 * r.laps);
    }
}

// The slowest setting (0.35 s) still wins level 1 with some vehicle of the garage.
TEST(ThumbDriverTest, ABeginnerCanWinTheFirstLevel) {
    int wins = 0;
    for (int vehicle = 1; vehicle <= 6; ++vehicle) wins += RunThumbRace("0.35", 1, 2, vehicle, 1).won;
    EXPECT_GE(wins, 1);
}
