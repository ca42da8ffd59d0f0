// The racing moves' data: the shipped file, moves switched off, and bad values named.
#include <gtest/gtest.h>

#include "content/data/GameData.h"
#include "content/data/RacingMoves.h"
#include "content/scenes/RaceMoves.h"
#include "control/RacingMoves.h"
#include "platform/core/Engine.h"

using namespace content;

// A move that is off in the data is not added to the kart as a component at all, so code that
// looks one up must expect null.
TEST(RacingMovesDataTest, EitherMoveCanBeSwitchedOffInData) {
    const RacingMovesTuning shipped = LoadRacingMoves(DataDir() + "/moves.json");
    EXPECT_TRUE(shipped.startBoost.on);
    EXPECT_TRUE(shipped.slipstream.on);
    // Only the two flags are given, so a file may leave out the other fields of a move.
    const RacingMovesTuning off = ParseRacingMoves(
        "m.json", eng::Json::parse(R"({"startBoost": {"on": false}, "slipstream": {"on": false}})"));
    eng::Engine e;
    eng::SceneObject& kart = e.CreateObject("Kart");
    // The switched-off tuning goes first because both calls share one kart: after the shipped
    // tuning has added the components, the null checks could no longer hold.
    AddRacingMoves(kart, off, {.presentation = false});
    EXPECT_EQ(kart.GetComponent<Torvane::StartBoost>(), nullptr);
    EXPECT_EQ(kart.GetComponent<Torvane::Slipstream>(), nullptr);
    AddRacingMoves(kart, shipped, {.presentation = false});
    EXPECT_NE(kart.GetComponent<Torvane::StartBoost>(), nullptr);
    EXPECT_NE(kart.GetComponent<Torvane::Slipstream>(), nullptr);
}

TEST(RacingMovesDataTest, BadValuesNameFileFieldAndValue) {
    // A window of 0 is out of range, so a move is disabled through its "on" flag and not by
    // zeroing a value. A misspelt name such as "rnage" is refused too, where ignoring it would
    // leave the default in force unnoticed.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"startBoost": {"window": 0}})", "m.json: startBoost.window: must lie within 0.05..3, got 0"},
        {R"({"slipstream": {"fillSeconds": -2}})",
         "m.json: slipstream.fillSeconds: must lie within 0.1..30, got -2"},
        {R"({"slipstream": {"rnage": 5}})", "m.json: slipstream.rnage: unknown field"},
        {R"({"draft": {}})", "m.json: draft: unknown field"},
        {R"({"startBoost": 1})", "m.json: startBoost: must be an object"},
    };
    for (const auto& [json, message] : cases) {
        try {
            ParseRacingMoves("m.json", eng::Json::parse(json));
            ADD_FAILURE() << "accepted " << json;
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}
