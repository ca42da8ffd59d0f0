// The difficulty table: what the shipped one says, and what a bad one is told.
#include <gtest/gtest.h>

#include "content/data/Difficulties.h"
#include "content/data/GameData.h"

using namespace content;

// Normal is compared exactly with 1.0, while easy and hard are only ordered around it, so their
// speeds can be retuned in the data file without touching this test.
TEST(DifficultiesTest, TheShippedTableEasesTheFieldOffOnEasyAndLeavesHardAlone) {
    const DifficultyTable t = LoadDifficulties(DataDir() + "/difficulty.json");
    EXPECT_EQ(t[Difficulty::Normal].speed, 1.0f) << "normal races the tracks' own field";
    EXPECT_LT(t[Difficulty::Easy].speed, t[Difficulty::Normal].speed);
    EXPECT_GT(t[Difficulty::Hard].speed, t[Difficulty::Normal].speed);
    EXPECT_TRUE(t[Difficulty::Easy].catchUp.on);
    EXPECT_TRUE(t[Difficulty::Normal].catchUp.on);
    EXPECT_FALSE(t[Difficulty::Hard].catchUp.on) << "hard never lets a kart off, nor pushes one";
    // A larger easeOff on easy than on normal is required as well as the slower speed, so the two
    // settings cannot be made equal in the data.
    EXPECT_GT(t[Difficulty::Easy].catchUp.easeOff, t[Difficulty::Normal].catchUp.easeOff);
}

// A table is refused by throwing DataError, and the text must hold the dotted path down to the
// offending field.
TEST(DifficultiesTest, BadTablesNameFileFieldAndValue) {
    // Both fragments end in a comma, so a case has to append a "hard" entry to become valid JSON.
    // Normal's empty object is accepted, so the error can only come from what follows.
    const std::string easy = R"("easy": {"speed": 0.9}, )";
    const std::string normal = R"("normal": {}, )";
    struct Case {
        std::string json;
        const char* message;
    };
    // The catch-up case depends on two fields together: 20 for aheadFull is refused because
    // aheadFrom is 50, and the message quotes that 50.
    const Case cases[] = {
        {R"({"difficulties": {"easy": {}, "normal": {}}})", "d.json: difficulties.hard: is missing"},
        {R"({"difficulties": {)" + easy + normal + R"("hard": {"speed": 7}}})",
         "d.json: difficulties.hard.speed: must lie within 0.5..1.5, got 7"},
        {R"({"difficulties": {)" + easy + normal + R"("hard": {"sped": 1}}})",
         "d.json: difficulties.hard.sped: unknown field"},
        {R"({"difficulties": {)" + easy + normal + R"("hard": {}, "brutal": {}}})",
         "d.json: difficulties.brutal: unknown field"},
        {R"({"difficulties": {)" + easy + normal +
             R"("hard": {"catchUp": {"aheadFrom": 50, "aheadFull": 20}}}})",
         "d.json: difficulties.hard.catchUp.aheadFull: must lie beyond aheadFrom (50)"},
        {R"({"difficulties": {)" + easy + normal + R"("hard": {"catchUp": {"push": -1}}}})",
         "d.json: difficulties.hard.catchUp.push: must lie within 0..0.5, got -1"},
        {R"({"difficulties": {)" + easy + normal + R"("hard": {"startBoostChance": 2}}})",
         "d.json: difficulties.hard.startBoostChance: must lie within 0..1, got 2"},
    };
    for (const Case& c : cases) {
        try {
            ParseDifficulties("d.json", eng::Json::parse(c.json));
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const eng::DataError& e) {
            // The message is searched for as a part of the error text.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
