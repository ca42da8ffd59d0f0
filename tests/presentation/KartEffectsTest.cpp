/*
 * Checks which particle systems KartEffects runs for a given kart state. EffectsRig hangs idle
 * systems on a puppet kart whose own component is disabled, so the boost and drift fields a test
 * writes stay put. The table tests write a state, run one step in which the effects read the kart,
 * and see which systems emit. They keep one rig for all their cases, so an effect lit by one case
 * must also go out in the next. The burst methods are called directly and checked without a step.
 */
#include <gtest/gtest.h>

#include "presentation/KartEffects.h"
#include "presentation/PresentationRig.h"

namespace presentation_test {
namespace {

using Torvane::KartBoostType;
using Torvane::KartEffects;

// The puppet's effects: one system per record, the stage effects placed on the kart's right.
struct EffectsRig : Rig {
    EffectsRig() {
        kart = &Puppet();
        // Puppet() closes its own batch before returning, so a second one covers this wiring. The
        // component fills driftBoostStartPositions itself, without a step, so the stage records
        // must be in place by the time this batch ends.
        eng::Engine::CreationBatch batch(engine());
        effects = &kart->object().AddComponent<KartEffects>();
        eng::Transform& holder = *kart->rotator;
        effects->exhaustParticles.particles = {&System("Exhaust", holder)};
        effects->exhaustBoostReadyParticles.particles = {&System("ReadyExhaust", holder)};
        effects->boostParticles.particles = {&System("Flames", holder), &System("Flames2", holder)};
        effects->boostStartParticles = &System("BoostBurst", holder);
        effects->collisionParticles = &System("Sparks", holder);
        for (int i = 0; i < 3; ++i) {
            eng::ParticleSystem& stage = System("Stage", holder);
            stage.transform().SetLocalPosition(Vec3(0.5f, 0.1f * i, -0.7f));
            // Leaning outwards and up, so mirroring shows in both axes.
            stage.transform().SetLocalRotation(
                eng::math::LookRotation(Vec3(0.6f, 0.2f, -0.8f), Vec3(0.3f, 1, 0)));
            effects->driftBoostParticles.emplace_back(&stage);
        }
    }

    eng::ParticleSystem& System(const char* name, eng::Transform& parent) {
        auto& p = engine().CreateObject(name, &parent).AddComponent<eng::ParticleSystem>();
        // The tests take emission as the work of KartEffects, so no system may start by itself.
        p.playOnAwake = false;
        return p;
    }
    eng::ParticleSystem& Stage(int i) {
        // The index is zero-based while the charge level starts at 1: Stage(0) is the effect for a
        // boostCount of 1.
        return *effects->driftBoostParticles[static_cast<size_t>(i)].particles;
    }
    bool Emitting(const Torvane::ConditionalParticles& r, size_t i = 0) {
        return r.particles[i]->isEmitting();
    }

    Torvane::Kart* kart = nullptr;
    KartEffects* effects = nullptr;
};

TEST(KartEffectsTest, ExhaustAndBoostEffectsFollowReadinessAndReserve) {
    EffectsRig rig;
    Torvane::Kart& kart = *rig.kart;
    KartEffects& fx = *rig.effects;
    struct Case {
        const char* what;
        KartBoostType type;
        float amount, time, reserve;
        int count;
        bool ready;
    };
    // Each boost type takes readiness from its own field: Manual from boostAmount, DriftManual
    // from boostTime, DriftAuto from boostCount. In the last case there is a reserve but no level,
    // so flames burn together with the plain exhaust.
    const Case cases[] = {
        {"manual with fuel", KartBoostType::Manual, 5, 0, 0, 0, true},
        {"manual, empty tank", KartBoostType::Manual, 0, 0, 0, 0, false},
        {"drift manual, charged", KartBoostType::DriftManual, 0, 0.6f, 0, 0, true},
        {"drift manual, charging", KartBoostType::DriftManual, 0, 0.2f, 0, 0, false},
        {"drift auto, one level", KartBoostType::DriftAuto, 0, 0, 0, 1, true},
        {"drift auto, boosting", KartBoostType::DriftAuto, 0, 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        kart.boostType = c.type;
        kart.boostAmount = c.amount;
        kart.boostTime = c.time;
        kart.boostReserve = c.reserve;
        kart.boostCount = c.count;
        rig.Steps(1);
        EXPECT_EQ(rig.Emitting(fx.exhaustBoostReadyParticles), c.ready) << c.what;
        EXPECT_EQ(rig.Emitting(fx.exhaustParticles), !c.ready) << c.what;
        EXPECT_EQ(rig.Emitting(fx.boostParticles, 0), c.reserve > 0) << c.what;
        EXPECT_EQ(rig.Emitting(fx.boostParticles, 1), c.reserve > 0) << c.what;
    }
}

TEST(KartEffectsTest, DriftStageEffectsShowTheChargeLevelOnTheDriftSide) {
    EffectsRig rig;
    Torvane::Kart& kart = *rig.kart;
    ASSERT_EQ(rig.effects->driftBoostStartPositions.size(), 3u);
    EXPECT_EQ(rig.effects->driftBoostStartPositions[1], Vec3(0.5f, 0.1f, -0.7f));
    kart.boostType = KartBoostType::DriftAuto;

    struct Case {
        int count, driftDir;
        float x;  // local x of the shown stage effect
    };
    // driftDir scales the placed x of 0.5: 1 keeps it, -1 gives -0.5, and 0 puts the effect on the
    // centre line. The count rises case by case, so one stage must go out as the next lights.
    for (const Case c : {Case{1, 1, 0.5f}, Case{2, -1, -0.5f}, Case{3, 0, 0}}) {
        kart.boostCount = c.count;
        kart.driftDir = c.driftDir;
        rig.Steps(1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rig.Stage(i).isEmitting(), i + 1 == c.count) << "count " << c.count;
        const eng::Transform& shown = rig.Stage(c.count - 1).transform();
        EXPECT_NEAR(shown.localPosition().x, c.x, 1e-6f);
        EXPECT_NEAR(shown.localPosition().z, -0.7f, 1e-6f);
        // The placed heading with its sideways part turned to the drift side.
        const Vec3 placed = eng::math::Normalized(Vec3(0.6f, 0.2f, -0.8f));
        // Scaling x by 0 shortens the vector, hence the second normalizing. For driftDir 0,
        // (0.588, 0.196, -0.784) loses its x and becomes about (0, 0.243, -0.970).
        const Vec3 expected =
            eng::math::Normalized(Vec3(placed.x * static_cast<float>(c.driftDir), placed.y, placed.z));
        EXPECT_LT(eng::math::Distance(shown.localRotation() * eng::math::kForward, expected), 1e-4f)
            << "count " << c.count;
    }

    // Stage effects belong to the automatic drift boost: under another rule they are left alone.
    kart.boostType = KartBoostType::Manual;
    // The loop ended with stage 3 lit. If the count were still followed, a value of 1 would light
    // stage 1 and put out stage 3, failing both checks.
    kart.boostCount = 1;
    rig.Steps(1);
    EXPECT_TRUE(rig.Stage(2).isEmitting());
    EXPECT_FALSE(rig.Stage(0).isEmitting());
}

TEST(KartEffectsTest, APressedDriftChainShowsItsLengthOnTheDriftSideWhileDrifting) {
    EffectsRig rig;
    Torvane::Kart& kart = *rig.kart;
    {
        eng::Engine::CreationBatch batch(rig.engine());
        kart.object().AddComponent<Torvane::ChainDriftSparks>();
    }
    kart.boostType = KartBoostType::DriftManual;
    struct Case {
        bool drifting;
        int count, driftDir;
        int shown;  // stage level, 0 none
    };
    // Levels stop at 3, so a chain of 5 still shows the third stage. The final case has a count of
    // 2, which would light stage 2 during a drift, and it must also put out the stage lit before
    // it.
    for (const Case c : {Case{true, 0, 1, 0}, Case{true, 1, 1, 1}, Case{true, 2, -1, 2}, Case{true, 5, -1, 3},
                         Case{false, 2, 0, 0}}) {
        kart.drifting = c.drifting;
        kart.boostCount = c.count;
        kart.driftDir = c.driftDir;
        rig.Steps(1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rig.Stage(i).isEmitting(), i + 1 == c.shown)
                << "count " << c.count << " stage " << i + 1;
        if (c.shown > 0) {
            EXPECT_NEAR(rig.Stage(c.shown - 1).transform().localPosition().x, 0.5f * c.driftDir, 1e-6f);
        }
    }
}

TEST(KartEffectsTest, BurstsPlayOnceAndCollisionSparksFaceTheImpact) {
    EffectsRig rig;
    rig.effects->PlayBoostStartParticles();
    EXPECT_TRUE(rig.effects->boostStartParticles->isEmitting());
    // The second vector is 10 long, but only its direction matters: the sparks must face (0, 0,
    // -1).
    rig.effects->PlayCollisionParticles(Vec3(1, 0.5f, 2), Vec3(0, 0, -10));
    const eng::Transform& sparks = rig.effects->collisionParticles->transform();
    EXPECT_EQ(sparks.position(), Vec3(1, 0.5f, 2));
    EXPECT_LT(eng::math::Distance(sparks.forward(), Vec3(0, 0, -1)), 1e-5f);
    EXPECT_TRUE(rig.effects->collisionParticles->isEmitting());

    // Both effects are optional. Nothing is expected afterwards: the calls pass by returning
    // without touching a null system.
    rig.effects->boostStartParticles = nullptr;
    rig.effects->collisionParticles = nullptr;
    rig.effects->PlayBoostStartParticles();  // nothing to play
    rig.effects->PlayCollisionParticles(Vec3(0.0f), Vec3(1, 0, 0));
}

}  // namespace
}  // namespace presentation_test
