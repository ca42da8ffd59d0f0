/*
 * These tests dress a kart with content::DressKart and check that sounds, particle effects, dust
 * and tyre marks are attached and respond. DressedRig builds a floor, a kart with an item caster
 * and the dressing, and most tests start from it. State then reaches the dressing in three ways:
 * events invoked by hand, fields written to a disabled puppet kart, or a real drive through the
 * simulation. The dust test uses the puppet because a simulating kart would overwrite the written
 * speeds. One test needs no kart and checks how clips are picked from a sound bank.
 */
#include <gtest/gtest.h>

#include "content/scenes/KartDressing.h"
#include "control/Item.h"
#include "control/ItemCaster.h"
#include "kart/KartWheel.h"
#include "platform/core/Log.h"
#include "presentation/PresentationRig.h"
#include "support/AudioProbe.h"

namespace presentation_test {
namespace {

// One clip serves seven one-shot sounds, so tests using this set can tell that a sound played but
// not which one. The two collision clips are separate because the list size is checked later.
content::KartClips TestClips() {
    content::KartClips c;
    c.engine = test::SineClip(110, 1);
    c.boostLoop = test::SineClip(220, 1);
    c.tire = test::SineClip(900, 1);
    c.jump = c.land = c.boostStart = c.boostFail = c.itemUse = c.itemHit = test::SineClip(440, 0.2f);
    c.collisions = {test::SineClip(150, 0.2f), test::SineClip(160, 0.2f)};
    return c;
}

// The item caster is added in the AddKart callback, so it is already on the kart when DressKart
// runs. Dressing comes last because it works on a finished kart with its wheels in place.
struct DressedRig : Rig {
    DressedRig() {
        CreateFloor();
        kart = AddKart(Vec3(0, 0.7f, 0), 0,
                       [](Torvane::StandardKart& k) { k.object->AddComponent<Torvane::ItemCaster>(); });
        dressing = content::DressKart(*kart.kart, TestClips());
    }
    eng::AudioSource& OneShots() { return *dressing.audio->oneShotSource; }

    kart_test::TestKart kart;
    content::KartDressing dressing;
};

TEST(KartDressingTest, AddsSoundsEffectsAndAMarkMakerPerWheel) {
    DressedRig rig;
    rig.Steps(1);
    Torvane::KartAudio& audio = *rig.dressing.audio;
    EXPECT_EQ(audio.theKart.get(), rig.kart.kart);
    EXPECT_TRUE(audio.engineSnd->isPlaying());
    EXPECT_TRUE(audio.engineSnd->loop);
    EXPECT_FALSE(audio.boostSnd.snd->isPlaying()) << "silent until the kart boosts";
    EXPECT_FALSE(audio.tireSnd.snd->isPlaying());
    EXPECT_EQ(audio.engineSnd->dopplerLevel, 0.0f);
    EXPECT_EQ(audio.collisionSnds.size(), 2u);

    Torvane::KartEffects& fx = *rig.dressing.effects;
    ASSERT_EQ(fx.driftBoostParticles.size(), 3u);
    // Colours are compared channel against channel instead of by exact value, so a shade can be
    // retuned as long as blue, orange and purple stay recognisable in stage order.
    const eng::Color blue = fx.driftBoostParticles[0].particles->startColor;
    const eng::Color orange = fx.driftBoostParticles[1].particles->startColor;
    const eng::Color purple = fx.driftBoostParticles[2].particles->startColor;
    EXPECT_GT(blue.b, blue.r);
    EXPECT_GT(orange.r, orange.b);
    EXPECT_GT(orange.g, orange.b);
    EXPECT_GT(purple.r, purple.g);
    EXPECT_GT(purple.b, purple.g);
    // Placed at the rear wheel on the right, as the mirroring expects.
    EXPECT_NEAR(fx.driftBoostStartPositions[0].x, 0.5f, 1e-4f);
    EXPECT_NEAR(fx.driftBoostStartPositions[0].z, -0.7f, 1e-4f);
    EXPECT_TRUE(fx.exhaustParticles.particles[0]->isEmitting()) << "no boost ready at the start";

    ASSERT_EQ(rig.dressing.tireMarks.size(), 4u);
    // Walking the kart's own wheels, not the returned list, proves that every wheel has a maker
    // and that the maker points back at that same wheel.
    for (Torvane::KartWheel* w : rig.kart.wheels) {
        auto* maker = w->GetComponent<Torvane::TireMarkMaker>();
        ASSERT_NE(maker, nullptr);
        EXPECT_EQ(maker->wheel.get(), w);
        EXPECT_EQ(maker->defaultMarkMaterial, content::DefaultTireMarkMaterial());
    }
    EXPECT_TRUE(content::DefaultTireMarkMaterial()->transparent);
    EXPECT_LT(content::DefaultTireMarkMaterial()->color.a, 1.0f);
}

TEST(KartDressingTest, TheKartsEventsAndItemCastReachTheSoundsAndEffects) {
    DressedRig rig;
    rig.Steps(1);
    Torvane::Kart& kart = *rig.kart.kart;
    struct Case {
        const char* what;
        std::function<void()> raise;
    };
    // The events are invoked directly, so no physics has to produce a jump or a crash. The
    // collision passes a contact point and a velocity, and that point is checked again after the
    // loop.
    const Case cases[] = {
        {"jump", [&] { kart.jumpEvent.Invoke(); }},
        {"land", [&] { kart.landEvent.Invoke(); }},
        {"boost start", [&] { kart.boostStartEvent.Invoke(); }},
        {"boost fail", [&] { kart.boostFailEvent.Invoke(); }},
        {"collision", [&] { kart.collisionEvent.Invoke(Vec3(0, 0.5f, 1), Vec3(0, 0, -8)); }},
        {"spin-out", [&] { kart.spinOutEvent.Invoke(); }},
        {"item cast", [&] { kart.GetComponent<Torvane::ItemCaster>()->castEvent.Invoke(); }},
    };
    for (const Case& c : cases) {
        // The count is read anew for each case and no frame runs between raise and check. A
        // handler must therefore start its sound during Invoke, and exactly once: a double
        // subscription would give before + 2.
        const int before = rig.OneShots().oneShotCount();
        c.raise();
        EXPECT_EQ(rig.OneShots().oneShotCount(), before + 1) << c.what;
    }
    // The boost start and collision cases above left these systems emitting. The sparks must also
    // have moved to the contact point passed with the event.
    EXPECT_TRUE(rig.dressing.effects->boostStartParticles->isEmitting());
    EXPECT_TRUE(rig.dressing.effects->collisionParticles->isEmitting());
    EXPECT_EQ(rig.dressing.effects->collisionParticles->transform().position(), Vec3(0, 0.5f, 1));
}

TEST(KartDressingTest, DustRisesOnlyWhenRunningFastOnASlowSurface) {
    Rig rig;
    Torvane::Kart& kart = rig.Puppet();
    // The returned KartDressing is a temporary that ends with this statement. The reference stays
    // usable because it names the dust component itself, not a member of the result.
    content::OffRoadDust& dust = *content::DressKart(kart, TestClips()).dust;
    ASSERT_EQ(dust.dust.particles.size(), 2u);
    struct Case {
        const char* what;
        bool grounded;
        float surfaceSpeed, speed;
        bool dusty;
    };
    // Each quiet case changes one input of the dusty one: surface speed 1.0 instead of 0.7, kart
    // speed 2 instead of 15, or no ground contact. Dust therefore needs all three conditions
    // together.
    const Case cases[] = {
        {"fast on grass", true, 0.7f, 15, true},
        {"fast on asphalt", true, 1.0f, 15, false},
        {"crawling on grass", true, 0.7f, 2, false},
        {"in the air over grass", false, 0.7f, 15, false},
    };
    // The same kart goes through the cases in order, so the second case also proves that dust
    // already rising is switched off again.
    for (const Case& c : cases) {
        kart.grounded = c.grounded;
        kart.maxGroundSpeed = c.surfaceSpeed;
        kart.velMag = c.speed;
        rig.Steps(2);
        for (const auto& p : dust.dust.particles) EXPECT_EQ(p->isEmitting(), c.dusty) << c.what;
    }
}

// Bank is a local type sharing nothing but field names with a real sound bank, so KartClipsFrom
// has to accept any type with these fields. Renaming a field there stops this test from compiling.
TEST(KartDressingTest, ClipsComeFromTheSoundBanksFieldsByName) {
    struct Bank {
        eng::AudioClipPtr engine, tireAsphalt, boostLoop, boostStart, boostFail, jump, land, itemUse, itemHit;
        std::vector<eng::AudioClipPtr> collisions;
    } bank;
    auto named = [](const char* name) { return eng::AudioClip::Create(name, {0.0f}, 8000); };
    bank.engine = named("engine");
    bank.tireAsphalt = named("tire_asphalt");
    bank.boostLoop = named("boost_loop");
    bank.boostStart = named("boost_start");
    bank.boostFail = named("boost_fail");
    bank.jump = named("jump");
    bank.land = named("land");
    bank.itemUse = named("item_use");
    bank.itemHit = named("item_hit");
    bank.collisions = {named("collision1"), named("collision2")};
    const content::KartClips c = content::KartClipsFrom(bank);
    // The pairs hold references into c, so c must outlive the table. The one field whose name
    // differs is tire, which is filled from tireAsphalt.
    const std::pair<const eng::AudioClipPtr&, const char*> expected[] = {
        {c.engine, "engine"},
        {c.tire, "tire_asphalt"},
        {c.boostLoop, "boost_loop"},
        {c.boostStart, "boost_start"},
        {c.boostFail, "boost_fail"},
        {c.jump, "jump"},
        {c.land, "land"},
        {c.itemUse, "item_use"},
        {c.itemHit, "item_hit"},
    };
    for (const auto& [clip, name] : expected) EXPECT_EQ(clip->name(), name);
    ASSERT_EQ(c.collisions.size(), 2u);
    EXPECT_EQ(c.collisions[1]->name(), "collision2");
}

TEST(KartDressingTest, DressingTwiceIsReportedAndAddsNothing) {
    DressedRig rig;
    eng::ScopedLogCapture log;
    // The second call must hand back the existing components and log an error. A second KartAudio
    // would subscribe again and double the sounds.
    content::KartDressing again = content::DressKart(*rig.kart.kart, TestClips());
    EXPECT_EQ(again.audio, rig.dressing.audio);
    EXPECT_EQ(again.tireMarks.size(), 4u);
    EXPECT_EQ(rig.kart.object->GetComponents<Torvane::KartAudio>().size(), 1u);
    EXPECT_TRUE(log->Contains("DressKart: 'Kart1' is already dressed", eng::LogLevel::Error));
}

TEST(KartDressingTest, ADressedKartFollowedByTheRaceCameraDrivesWithoutErrors) {
    // Declared before the rig so that errors logged while the kart is built and dressed are
    // captured too, not just those from the drive.
    eng::ScopedLogCapture log;
    DressedRig rig;
    Torvane::KartCamera& camera = content::CreateRaceCamera(rig.engine(), rig.kart.kart);
    EXPECT_EQ(camera.object().name(), "Race Camera");
    EXPECT_NE(camera.GetComponent<eng::AudioListener>(), nullptr);
    // The kart comes to rest on the floor first, so the three seconds of full throttle start from
    // a stable stance.
    rig.Settle();
    rig.kart.driver->accel = 1;
    rig.Simulate(3);
    // The offset is measured in the rotator's space, so negative z means behind the kart whichever
    // way it has turned. The dot product limit of 0.95 allows about 18 degrees between the two
    // headings.
    const eng::Transform& rot = *rig.kart.rotator;
    // Behind and above the kart, looking its way.
    const Vec3 offset = rot.InverseTransformPoint(camera.transform().position());
    EXPECT_LT(offset.z, -5.5f);
    EXPECT_GT(offset.y, 1.5f);
    EXPECT_GT(eng::math::Dot(camera.transform().forward(), rot.forward()), 0.95f);
    EXPECT_GT(rig.dressing.audio->engineSnd->pitch, 1.0f) << "the engine revs up";
    for (const auto& entry : log->entries()) EXPECT_NE(entry.level, eng::LogLevel::Error) << entry.message;
}

}  // namespace
}  // namespace presentation_test
