#include <gtest/gtest.h>

#include "control/ItemCaster.h"
#include "control/ProjectileKeeping.h"
#include "support/RaceFixture.h"

// Each missile of the stock, fired down the first straight of a level, hits a kart standing ahead
// in its lane (the road used to take the fast rocket within a few metres).
TEST(MissileTest, EveryKindHitsAKartAheadOnAStraight) {
    struct Case {
        const char* kind;
        void (Torvane::InputManager::*button)();
    };
    for (const Case& c :
         {Case{"Homing", &Torvane::InputManager::Missile1}, Case{"Bouncer", &Torvane::InputManager::Missile2},
          Case{"Rocket", &Torvane::InputManager::Missile3}}) {
        SCOPED_TRACE(c.kind);
        RaceFixture f;
        f.Start(1);
        f.RunPastCountdown();  // missiles fly once the race is on
        eng::SceneObject& player = *f.race().player;
        eng::SceneObject* target = nullptr;
        for (auto* o : f.engine.FindAllWithTag("AiCar"))
            if (o->GetComponent<Torvane::Kart>()) target = o;
        ASSERT_NE(target, nullptr);
        const float at = f.progress(player).progress;
        target->transform().SetPosition(f.RoutePoint(player, at + 30));
        f.run.RunFrames(10);
        auto* input = f.engine.FindObjectOfType<Torvane::InputManager>();
        (input->*c.button)();
        player.GetComponent<Torvane::ItemCaster>()->Cast();
        auto* kart = target->GetComponent<Torvane::Kart>();
        f.run.RunUntil([&] { return kart->spinningOut; }, 2.0);
        EXPECT_TRUE(kart->spinningOut);
        const auto& tally = f.engine.FindObjectOfType<Torvane::ProjectileTally>()->kinds;
        EXPECT_EQ(tally.at(c.kind).cast, 1);
        EXPECT_EQ(tally.at(c.kind).hit, 1);
    }
}
