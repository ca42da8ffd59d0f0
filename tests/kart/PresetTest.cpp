// Tuning presets: load and save through KartPresetControl, the JSON files and their errors.
#include <gtest/gtest.h>

#include <fstream>

#include "KartHarness.h"
#include "kart/KartFields.h"
#include "kart/KartPresetControl.h"
#include "kart/KartPresets.h"
#include "kart/KartTuning.h"

namespace kart_test {
namespace {

using namespace Torvane;

// No floor is created and nothing below relies on ground contact; the checks need just the built
// kart and a few physics steps.
TEST(PresetTest, CreatedKartHasItsArraysAndAFrozenBody) {
    KartHarness h;
    auto k = h.AddKart();
    EXPECT_EQ(k.kart->cornerCastPoints.size(), 4u);
    // This is an assertion because the next lines index the array, and reading element 3 of a
    // shorter one would be out of bounds.
    ASSERT_EQ(k.kart->stableWheelPoints.size(), 4u);
    // Order matters here: point 0 sits at negative x and point 3 at negative z, while wheels 0 and
    // 1 carry opposite side factors. Reordering the wheels at creation breaks these checks.
    EXPECT_NEAR(k.kart->stableWheelPoints[0].x, -0.5f, 1e-5f);
    EXPECT_NEAR(k.kart->stableWheelPoints[3].z, -0.7f, 1e-5f);
    EXPECT_EQ(k.kart->wheels[0]->flippedSideFactor, -1);
    EXPECT_EQ(k.kart->wheels[1]->flippedSideFactor, 1);
    // Off-centre pushes must not turn the body.
    k.body->AddTorque(Vec3(50, 50, 50), eng::ForceMode::VelocityChange);
    // Five steps of 0.02 s give the torque 0.1 s to show up as spin.
    h.Steps(5);
    EXPECT_NEAR(eng::math::Magnitude(k.body->angularVelocity()), 0.0f, 1e-5f);
    h.Steps(1);
    // Compares object identity, not equality. The effects are expected at child positions 1 and 2,
    // so inserting a child ahead of them shifts the match.
    EXPECT_EQ(k.kart->Hitparticle1.get(), &k.object->transform().GetChild(1).object());
    EXPECT_EQ(k.kart->Hitparticle2.get(), &k.object->transform().GetChild(2).object());
}

TEST(PresetTest, SaveAfterLoadReturnsTheSameValues) {
    KartHarness h;
    auto k = h.AddKart();

    auto boost = std::make_shared<KartBoostPreset>();
    boost->boostType = KartBoostType::Manual;
    boost->boostAmount = 4;
    boost->boostReserveLimit = 2;
    auto walls = std::make_shared<KartWallsPreset>();
    walls->wallCollisionProps =
        WallDetectProps(WallCollision::CollisionType::Tag, 0.3f, eng::LayerMask(6), "Barrier");
    // Emptied first, so that the 4 checked below can come only from the load.
    k.kart->boostAmount = 0;
    k.presets->LoadBoostPreset(boost);
    k.presets->LoadWallsPreset(walls);
    EXPECT_EQ(k.kart->boostType, KartBoostType::Manual);
    EXPECT_EQ(k.kart->boostAmount, 4);  // loading refills the tank
    // The properties now ask for tag detection although the detector checked next is still the
    // normal one: loading replaces the settings, not the detector object.
    EXPECT_EQ(k.kart->wallCollisionProps, walls->wallCollisionProps);
    // The detector was chosen at creation and stays.
    EXPECT_NE(dynamic_cast<NormalWallCollision*>(k.kart->wallDetector.get()), nullptr);

    // The save targets start with default values, so the non-default ones set above are what prove
    // the copying. The comparisons dereference the pointers and so compare contents.
    auto boostBack = std::make_shared<KartBoostPreset>();
    auto wallsBack = std::make_shared<KartWallsPreset>();
    k.presets->SaveBoostPreset(boostBack);
    k.presets->SaveWallsPreset(wallsBack);
    EXPECT_EQ(*boostBack, *boost);
    EXPECT_EQ(*wallsBack, *walls);

    // Null presets change nothing.
    k.presets->LoadSpeedPreset(nullptr);
    // 30 is the speed the kart was created with; the boost and walls loads left it alone too.
    EXPECT_EQ(k.kart->maxSpeed, 30);
}

TEST(PresetTest, LoadOnAwakeRunsOnlyWhenSet) {
    auto fast = std::make_shared<KartSpeedPreset>();
    fast->maxSpeed = 55;
    for (bool onAwake : {false, true}) {
        KartHarness h;
        // The callback sets the preset and the flag while the kart is being built. No frame runs
        // before the check, so a value of 55 has to come from creation itself.
        auto k = h.AddKart(Vec3(0, 0.7f, 0), 0, [&](StandardKart& s) {
            s.presets->speedPreset = fast;
            s.presets->loadOnAwake = onAwake;
        });
        EXPECT_EQ(k.kart->maxSpeed, onAwake ? 55 : 30);
    }
}

TEST(PresetTest, JsonRoundTripAndBoostTypeByName) {
    KartPresetSet set;
    // Three presets are filled and the others stay null, which lets the read-back show that an
    // absent preset stays absent.
    set.boostPreset = std::make_shared<KartBoostPreset>();
    set.boostPreset->boostType = KartBoostType::DriftManual;
    set.dimensionsPreset = std::make_shared<KartDimensionsPreset>();
    set.dimensionsPreset->cornerCastSize = Vec3(2, 0.5f, 3);
    set.wallsPreset = std::make_shared<KartWallsPreset>();
    set.wallsPreset->wallCollisionProps.wallDetectionType = WallCollision::CollisionType::Component;
    const eng::Json j = WriteKartPresets(set);
    EXPECT_EQ(j["KartBoostPreset"]["boostType"], "DriftManual");
    // JSON has no infinite number, so the untouched default limit is written as a string. The
    // equality check further down proves that the reader turns it back into the same value.
    EXPECT_EQ(j["KartBoostPreset"]["boostReserveLimit"], "Infinity");
    // The second argument is the source name, used as the prefix of error messages.
    const KartPresetSet back = ReadKartPresets(j, "mem.json");
    ASSERT_TRUE(back.boostPreset && back.dimensionsPreset && back.wallsPreset);
    EXPECT_FALSE(back.speedPreset);
    EXPECT_EQ(*back.boostPreset, *set.boostPreset);
    EXPECT_EQ(*back.dimensionsPreset, *set.dimensionsPreset);
    EXPECT_EQ(*back.wallsPreset, *set.wallsPreset);
}

TEST(PresetTest, JsonErrorsNameFileFieldAndProblem) {
    // Messages are matched in full, so rewording one in the reader means editing its row. Two
    // large values take different paths: 1e39 exceeds the float maximum of about 3.4e38 and is
    // reported as not finite, while 1e30 fits in a float and fails on its range.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"KartSpeedPreset": {"maxSped": 3}})", "p.json: KartSpeedPreset.maxSped: unknown field"},
        {R"({"KartSpeedPreset": {"maxSpeed": "fast"}})",
         "p.json: KartSpeedPreset.maxSpeed: expected a number, got a string"},
        {R"({"KartSpeedPreset": {"maxSpeed": 1e39}})",
         "p.json: KartSpeedPreset.maxSpeed: not a finite number"},
        {R"({"KartBoostPreset": {"maxBoosts": 2.5}})",
         "p.json: KartBoostPreset.maxBoosts: expected an integer, got a number"},
        {R"({"KartBoostPreset": {"boostType": "Turbo"}})",
         "p.json: KartBoostPreset.boostType: unknown boost type \"Turbo\" (one of DriftAuto, DriftManual, "
         "Manual)"},
        {R"({"KartDimensionsPreset": {"cornerCastSize": [1, "x", 1]}})",
         "p.json: KartDimensionsPreset.cornerCastSize[1]: expected a number, got a string"},
        {R"({"KartWallsPreset": {"wallCollisionProps": {"wallDotLimit": true}}})",
         "p.json: KartWallsPreset.wallCollisionProps.wallDotLimit: expected a number, got a boolean"},
        {R"({"KartRocketPreset": {}})", "p.json: KartRocketPreset: unknown preset"},
        // Finite but absurd: a top speed like this made positions infinite within a step.
        {R"({"KartSpeedPreset": {"maxSpeed": 1e30}})",
         "p.json: KartSpeedPreset.maxSpeed: must lie within 0..200 m/s, got 1e+30"},
        {R"({"KartSpeedPreset": {"maxSpeed": -3}})",
         "p.json: KartSpeedPreset.maxSpeed: must lie within 0..200 m/s, got -3"},
        {R"({"KartSpeedPreset": {"maxSpeed": "Infinity"}})",
         "p.json: KartSpeedPreset.maxSpeed: must lie within 0..200 m/s, got Infinity"},
        {R"({"KartDimensionsPreset": {"cornerCastSize": [1, 1e9, 1]}})",
         "p.json: KartDimensionsPreset.cornerCastSize[1]: must lie within 0..10 m, got 1e+09"},
        {R"({"KartWheelsPreset": {"maxWheelCastHits": 0}})",
         "p.json: KartWheelsPreset.maxWheelCastHits: must lie within 1..64 hits, got 0"},
        {R"({"KartWallsPreset": {"wallCollisionProps": {"wallDotLimit": 3}}})",
         "p.json: KartWallsPreset.wallCollisionProps.wallDotLimit: must lie within -1..1 cosine, got 3"},
        {R"([1, 2])", "p.json: (top level): expected an object of presets"},
    };
    for (const Case& c : cases) {
        try {
            ReadKartPresets(eng::ParseJson(c.json, "p.json"), "p.json");
            // Reached only when nothing was thrown; without it, wrongly accepted input would pass
            // silently.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const eng::DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(PresetTest, UnreadableAndMalformedFiles) {
    EXPECT_THROW(ReadKartPresetFile("/nonexistent/preset.json"), eng::DataError);
    const std::string path = std::string(KART_TEST_BINARY_DIR) + "/bad_preset.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Both braces are left open.
    std::ofstream(path) << "{\"KartSpeedPreset\": {";
    try {
        ReadKartPresetFile(path);
        ADD_FAILURE();
    } catch (const eng::DataError& e) {
        // Searching backwards from position 0 makes this a starts-with test, so the parser's own
        // detail after the prefix may vary.
        EXPECT_EQ(std::string(e.what()).rfind(path + ": invalid JSON", 0), 0u) << e.what();
    }
}

TEST(PresetTest, EveryTuningNumberHasARangeThatHoldsItsDefault) {
    // A preset field added without a range would let any finite number through.
    KartPresetSet defaults;
// Expands once per entry of the preset list, so a preset added there joins the walk below without
// an edit here.
#define DEFAULT_SLOT(Name, slot, Op, FIELDS) defaults.slot = std::make_shared<Name>();
    TORVANE_KART_PRESETS(DEFAULT_SLOT)
#undef DEFAULT_SLOT
    const eng::Json all = WriteKartPresets(defaults);
    int numbers = 0;
    for (auto preset = all.begin(); preset != all.end(); ++preset)
        for (auto field = preset.value().begin(); field != preset.value().end(); ++field) {
            const eng::Json& v = field.value();
            // Infinite values appear as strings and vectors as arrays, so both count as numbers.
            // The mask is an integer but is exempt from needing a range. Booleans, enum names and
            // nested objects are skipped.
            const bool number = v.is_number_float() ||
                                (v.is_number_integer() && field.key() != "wheelCastMask") ||
                                v == "Infinity" || (v.is_array() && !v.empty() && v[0].is_number());
            if (!number) continue;
            ++numbers;
            // Ranges are looked up by field name alone, so fields of the same name in two presets
            // share one range.
            EXPECT_NE(FindTuningRange(field.key()), nullptr) << preset.key() << "." << field.key();
        }
    // Guards against an empty walk, in which no range would be checked and the test would still
    // pass.
    EXPECT_GT(numbers, 80);  // the walk saw the numbers (86 when written)
    // The defaults themselves, and the explicit "no limit" of the boost reserve, read back.
    EXPECT_NO_THROW(ReadKartPresets(all, "defaults.json"));
    // The walk goes one level deep, so this nested field is checked by hand.
    EXPECT_NE(FindTuningRange("wallDotLimit"), nullptr);  // inside wallCollisionProps
}

TEST(PresetTest, KartFieldTableCoversPresetsAndState) {
    // Every preset field and the main state fields are reachable by name.
#define CHECK_PRESET(Name, slot, Op, FIELDS) \
    for (const auto& e : Name::Fields()) EXPECT_NE(FindKartField(e.name), nullptr) << e.name;
    // Becomes one loop per preset over its own field list.
    TORVANE_KART_PRESETS(CHECK_PRESET)
#undef CHECK_PRESET
    for (const char* name :
         {"grounded", "boostReserve", "drifting", "driftDir", "spinningOut", "localVel", "active"})
        EXPECT_NE(FindKartField(name), nullptr) << name;
    // A name outside the table gives null rather than an error, so the non-null checks above do
    // tell known names from unknown ones.
    EXPECT_EQ(FindKartField("rotator"), nullptr);
}

}  // namespace
}  // namespace kart_test
