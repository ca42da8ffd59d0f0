/*
 * Checks camera shake, speed lines, ground spray and the particle budget of each quality level.
 * Two rigs fit out a puppet kart through the content builders CreateRaceCamera and DressKart, so
 * the wiring those make is tested along with the components. The tests fire the kart's events,
 * write its fields or play a burst, run some steps, and read the camera view or the particle
 * systems. Each table case builds a fresh rig, so no shake or particles carry over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/KartDressing.h"
#include "kart/KartWheel.h"
#include "platform/render/Camera.h"
#include "presentation/AirStreaks.h"
#include "presentation/CameraShake.h"
#include "presentation/PresentationRig.h"

namespace presentation_test {
namespace {

using Torvane::GroundSpray;

float Offset(const eng::Camera& c) {
    return eng::math::Magnitude(c.viewOffset);
}

// The race camera on a puppet kart: the shake and the speed lines it carries.
struct CameraRig : Rig {
    CameraRig() {
        kart = &Puppet();
        chase = &content::CreateRaceCamera(engine(), kart);
        shake = chase->GetComponent<Torvane::CameraShake>();
        cam = chase->GetComponent<eng::Camera>();
        lines = chase->GetComponent<Torvane::SpeedLines>();
        // One step lets the new camera update before a test records its pose, which must then hold
        // while the puppet stands still.
        Steps(1);
    }
    Torvane::Kart* kart = nullptr;
    Torvane::KartCamera* chase = nullptr;
    Torvane::CameraShake* shake = nullptr;
    eng::Camera* cam = nullptr;
    Torvane::SpeedLines* lines = nullptr;
};

TEST(RaceEffectsTest, HitsShakeTheDrawnViewByHowHardUnlessTheSettingIsOff) {
    struct Case {
        const char* what;
        bool on;
        std::function<void(Torvane::Kart&)> hit;
        float strength;  // right after the hit
    };
    // Strength follows the length of the impact vector, whatever its direction: 20 gives 0.6 and
    // 10 gives 0.3. At that rate 3 would give 0.09, but a graze adds nothing at all.
    const Case cases[] = {
        {"spin-out", true, [](Torvane::Kart& k) { k.spinOutEvent.Invoke(); }, 1},
        {"hard bump", true, [](Torvane::Kart& k) { k.collisionEvent.Invoke(Vec3(0), Vec3(0, 0, -20)); },
         0.6f},
        {"half bump", true, [](Torvane::Kart& k) { k.collisionEvent.Invoke(Vec3(0), Vec3(10, 0, 0)); }, 0.3f},
        {"graze", true, [](Torvane::Kart& k) { k.collisionEvent.Invoke(Vec3(0), Vec3(3, 0, 0)); }, 0},
        {"spin-out, shake off", false, [](Torvane::Kart& k) { k.spinOutEvent.Invoke(); }, 0},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        rig.shake->enabled = c.on;
        const eng::Vec3 before = rig.cam->transform().position();
        c.hit(*rig.kart);
        EXPECT_NEAR(rig.shake->strength, c.strength, 1e-4f) << c.what;
        float most = 0;
        // The offset may be small at any single step, so the largest of ten is compared.
        for (int i = 0; i < 10; ++i) {
            rig.Steps(1);
            most = std::max(most, Offset(*rig.cam));
        }
        // The limit on the offset goes with the square of the strength: 0.6 allows 0.36 of
        // maxOffset and 0.3 allows 0.09. The lower bound, a fifth of that, proves that the view
        // really moved.
        EXPECT_LE(most, rig.shake->maxOffset * c.strength * c.strength + 1e-5f) << c.what;
        if (c.strength > 0)
            EXPECT_GT(most, 0.2f * rig.shake->maxOffset * c.strength * c.strength) << c.what;
        else
            EXPECT_EQ(most, 0.0f) << c.what;
        // Only the drawn view moves: the camera's own pose is the steps'.
        EXPECT_EQ(rig.cam->transform().position(), before) << c.what;
        rig.Simulate(2);
        EXPECT_EQ(Offset(*rig.cam), 0.0f) << c.what << ": still shaking after two seconds";
        EXPECT_EQ(rig.cam->viewRoll, 0.0f) << c.what;
    }
}

TEST(RaceEffectsTest, TurningTheShakeOffMidShakeStillsTheViewAtOnce) {
    CameraRig rig;
    rig.kart->spinOutEvent.Invoke();
    rig.Steps(3);
    // Unless the view is off centre here, the zeros below would prove nothing.
    ASSERT_GT(Offset(*rig.cam), 0.0f);
    rig.shake->enabled = false;
    rig.Steps(1);
    EXPECT_EQ(Offset(*rig.cam), 0.0f);
    EXPECT_EQ(rig.cam->viewRoll, 0.0f);
}

TEST(RaceEffectsTest, SpeedLinesShowWhileTheFollowedKartBurnsBoostAtSpeed) {
    struct Case {
        const char* what;
        float reserve, speed;
        bool shown;
    };
    const Case cases[] = {
        {"boosting at speed", 1, 20, true},
        {"boosting from a standstill", 1, 2, false},
        {"fast without boost", 0, 25, false},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        rig.kart->boostReserve = c.reserve;
        rig.kart->velMag = c.speed;
        // Half a second is enough for strength to reach its end value of 1 or 0. The puppet does
        // not simulate, so the written speed holds throughout.
        rig.Simulate(0.5f);
        EXPECT_EQ(rig.lines->lines->activeSelf(), c.shown) << c.what;
        EXPECT_NEAR(rig.lines->strength, c.shown ? 1.0f : 0.0f, 1e-6f) << c.what;
    }
}

// A puppet standing on one wheel of a given surface, running fast off the road.
struct SprayRig : Rig {
    explicit SprayRig(float share = 1) {
        kart = &Puppet();
        {
            // The batch ends before DressKart runs, so the wheel is fully created and listed in
            // kart->wheels when the kart is dressed.
            eng::Engine::CreationBatch batch(engine());
            wheel = &engine().CreateObject("Wheel", kart->rotator.get()).AddComponent<Torvane::KartWheel>();
        }
        kart->wheels.push_back(wheel);
        wheel->grounded = true;
        content::KartDressingOptions options;
        options.effects = share;
        dressing = content::DressKart(*kart, {}, options);
        kart->maxGroundSpeed = 0.7f;
        kart->velMag = 15;
    }
    Torvane::Kart* kart = nullptr;
    Torvane::KartWheel* wheel = nullptr;
    content::KartDressing dressing;
};

TEST(RaceEffectsTest, OffTheRoadTheGroundThrowsUpItsOwnDustOrASplash) {
    struct Case {
        const char* what;
        GroundSpray spray;
        eng::Color color;
        bool dust, splash;
    };
    const eng::Color sand(0.86f, 0.76f, 0.55f, 0.45f), snow(0.95f, 0.97f, 1, 0.6f);
    // Only the dust rows compare a colour, so the sand given for wet grass and ice is a filler.
    // Sand and snow differ in both compared channels, red and blue, which shows that the dust
    // takes its colour from the surface.
    const Case cases[] = {
        {"sand", GroundSpray::Dust, sand, true, false},
        {"snow", GroundSpray::Dust, snow, true, false},
        {"wet grass", GroundSpray::Splash, sand, false, true},
        {"ice", GroundSpray::None, sand, false, false},
    };
    for (const Case& c : cases) {
        SprayRig rig;
        auto surface = std::make_shared<Torvane::GroundSurfacePreset>();
        surface->spray = c.spray;
        surface->sprayColor = c.color;
        rig.wheel->surfaceProps = surface;
        rig.Steps(2);
        const content::OffRoadDust& d = *rig.dressing.dust;
        ASSERT_EQ(d.splash.particles.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(d.dust.particles[i]->isEmitting(), c.dust) << c.what;
            EXPECT_EQ(d.splash.particles[i]->isEmitting(), c.splash) << c.what;
        }
        if (c.dust) {
            const eng::Color got = d.dust.particles[0]->startColor;
            EXPECT_EQ(got.r, c.color.r) << c.what;
            EXPECT_EQ(got.b, c.color.b) << c.what;
        }
    }
}

TEST(RaceEffectsTest, LowerQualitiesEmitAShareOfTheParticles) {
    // Medium is a share of 0.6: 18 of 30, 15 of 25, 120 of 200. Low fits a share of 0.35 with
    // bursts rounded to the nearest whole particle: 10.5 becomes 11 and 8.75 becomes 9, while the
    // cap is exactly 70.
    const struct {
        eng::Quality quality;
        int boostBurst, hitBurst, cap;  // of 30, 25 and 200 at high
    } cases[] = {
        {eng::Quality::High, 30, 25, 200},
        {eng::Quality::Medium, 18, 15, 120},
        {eng::Quality::Low, 11, 9, 70},
    };
    for (const auto& c : cases) {
        SprayRig rig(content::EffectsShare(c.quality));
        Torvane::KartEffects& fx = *rig.dressing.effects;
        fx.PlayBoostStartParticles();
        fx.PlayCollisionParticles(Vec3(0, 0.5f, 1), Vec3(0, 0, -8));
        // The bursts are counted just one step after they are played, while all their particles
        // are still alive.
        rig.Steps(1);
        const char* name = eng::QualityName(c.quality);
        EXPECT_EQ(fx.boostStartParticles->particleCount(), c.boostBurst) << name;
        EXPECT_EQ(fx.collisionParticles->particleCount(), c.hitBurst) << name;
        EXPECT_EQ(fx.boostParticles.particles[0]->maxParticles, c.cap) << name;
        EXPECT_EQ(rig.dressing.dust->dust.particles[0]->maxParticles, c.cap) << name;
    }
}

}  // namespace
}  // namespace presentation_test
