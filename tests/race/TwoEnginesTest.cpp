// Two engines in one process share nothing: each has its own race controller, progress store, ad
// holder and control state, and a race stepped next to another ends exactly as it does alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/AdManager.h"
#include "host/AdsManager.h"
#include "support/RaceFixture.h"

namespace {

// The player drives by keys, so each race writes its own engine's control state.
struct RaceSetup {
    int level, vehicle;
    uint64_t seed;
    std::vector<eng::Key> held;  // from the start
    eng::Key tapped;             // once, a few seconds in
};

// Where every kart is, and the race's own figures, after some seconds of an autopilot race.
struct RaceState {
    std::vector<eng::Vec3> karts;
    float clock = 0;
    int32_t missiles = 0;
    int32_t coins = 0;
    bool operator==(const RaceState&) const = default;
};

RaceState Capture(RaceFixture& f) {
    RaceState s;
    for (Torvane::Kart* k : f.engine.FindObjectsOfType<Torvane::Kart>())
        s.karts.push_back(k->transform().position());
    s.clock = f.race().timePassed;
    s.missiles = f.race().missile1 + f.race().missile2 + f.race().missile3;
    s.coins = f.prefs().totalCoinsValue;
    return s;
}

std::unique_ptr<RaceFixture> Started(const RaceSetup& r) {
    auto f = std::make_unique<RaceFixture>(/*autopilot=*/false, r.seed);
    f->Start(r.level, 2, r.vehicle);
    for (eng::Key k : r.held) f->input->PressKey(k);
    return f;
}

// Long enough for the countdown, the start and the first items and missiles.
constexpr int kFrames = 60 * 12;
constexpr int kTapFrame = 60 * 7;

void Step(RaceFixture& f, const RaceSetup& r, int frame) {
    if (frame == kTapFrame) f.input->TapKey(r.tapped);
    f.run.RunFrames(1);
}

}  // namespace

TEST(TwoEnginesTest, RacesSteppedSideBySideEndAsTheyDoAlone) {
    using eng::Key;
    const RaceSetup setups[] = {{2, 1, 4, {Key::W}, Key::Alpha1}, {5, 2, 8, {Key::W, Key::D}, Key::Alpha3}};
    RaceState alone[2];
    for (int i = 0; i < 2; ++i) {
        auto f = Started(setups[i]);
        const RaceState grid = Capture(*f);
        for (int frame = 0; frame < kFrames; ++frame) Step(*f, setups[i], frame);
        alone[i] = Capture(*f);
        ASSERT_NE(alone[i].karts, grid.karts);  // a race, not a grid, is compared below
        ASSERT_EQ(alone[i].missiles, grid.missiles - 1) << "the tapped missile key spends one";
    }
    ASSERT_NE(alone[0].karts, alone[1].karts);

    auto a = Started(setups[0]);
    auto b = Started(setups[1]);
    for (int frame = 0; frame < kFrames; ++frame) {
        Step(*a, setups[0], frame);
        Step(*b, setups[1], frame);
    }
    EXPECT_EQ(Capture(*a), alone[0]);
    EXPECT_EQ(Capture(*b), alone[1]);
}

TEST(TwoEnginesTest, EachEngineReachesOnlyItsOwnOneOfAKind) {
    RaceFixture a, b;
    a.Start(1);
    b.Start(3);
    for (RaceFixture* f : {&a, &b}) {
        eng::Engine& e = f->engine;
        ASSERT_TRUE(GameplayController::instance(e));
        EXPECT_EQ(&GameplayController::instance(e)->engine(), &e);
        EXPECT_EQ(Torvane::RaceLink::instance(e).get(), GameplayController::instance(e).get());
        EXPECT_EQ(&PlayerPrefsController::instance(e)->engine(), &e);
        EXPECT_EQ(&AdsManager::instance(e)->engine(), &e);
        EXPECT_EQ(&AdManager::instance(e).engine(), &e);
    }

    // The progress store: coins won in one run are not in the other.
    const int32_t coinsB = b.prefs().totalCoinsValue;
    a.prefs().AddTotalCoins(700);
    EXPECT_EQ(b.prefs().totalCoinsValue, coinsB);
    EXPECT_EQ(b.engine.Service<eng::SettingsStore>().GetInt(PlayerPrefsController::totalCoins), coinsB);

    // The control state: a held button and a spent missile stay in their own engine.
    a.RunPastCountdown();
    auto* inputA = a.engine.FindObjectOfType<Torvane::InputManager>();
    ASSERT_NE(inputA, nullptr);
    inputA->LeftDown();
    inputA->DriftDown();
    inputA->Missile1();
    a.run.RunFrames(1);
    b.run.RunFrames(1);
    EXPECT_EQ(Torvane::InputManager::controls(a.engine).steerInput, -1.0f);
    EXPECT_EQ(Torvane::InputManager::controls(b.engine).steerInput, 0.0f);
    EXPECT_FALSE(Torvane::InputManager::controls(b.engine).driftButton);
    EXPECT_EQ(a.race().missile1, 1);
    EXPECT_EQ(b.race().missile1, 2);
}
