/*
 * Checks the data behind the cups and the daily race, first as shipped and then as small broken
 * JSON texts. The shipped half counts how often the cups use a level and how many par times exist.
 * The broken half passes tables of bad input to ParseCups and ParseDaily and expects a DataError
 * naming the file and the field.
 */
#include <gtest/gtest.h>

#include "content/data/ModeData.h"
#include "content/scenes/RaceData.h"

using namespace content;

TEST(ModeDataTest, TheShippedCupsCoverEveryTrackOnce) {
    const RaceData& data = LoadRaceData();
    // Cup levels run from 0 to kLevelCount inclusive, hence one slot more than the count. With 11
    // levels that is 12 slots, while the daily par times below number just 11.
    std::vector<int> raced(kLevelCount + 1, 0);
    for (const cups::Cup& cup : data.cups.cups)
        for (int32_t level : cup.levels) ++raced[static_cast<size_t>(level)];
    EXPECT_EQ(data.cups.cups.size(), 4u);
    for (int level = 0; level <= kLevelCount; ++level)
        EXPECT_EQ(raced[static_cast<size_t>(level)], 1) << level;
    EXPECT_EQ(data.daily.parSeconds.size(), static_cast<size_t>(kLevelCount));
}

TEST(ModeDataTest, BadEntriesNameFileFieldAndValue) {
    // Valid pieces shared by the cases, so that a case differs from a good file in one place only.
    const std::string field = R"("field": [{"vehicle": 2}])";
    const std::string cup = R"("cups": [{"name": "A", "environment": 1, "levels": [0, 1]}])";
    const std::string rules = R"("points": [10, 8], "trophyCoins": [1, 2, 3])";
    struct Case {
        std::string json;
        const char* message;
    } cups[] = {
        {"{" + rules + ", " + field + "}", "c.json: cups: is missing"},
        {R"({"points": [8, 10], "trophyCoins": [1, 2, 3], )" + field + ", " + cup + "}",
         "c.json: points[1]: must not be more than the place before, got 10"},
        {R"({"points": [10], "trophyCoins": [1, 2], )" + field + ", " + cup + "}",
         "c.json: trophyCoins: must be three amounts: bronze, silver, gold"},
        {"{" + rules + R"(, "field": [{"vehicle": 7}], )" + cup + "}",
         "c.json: field[0].vehicle: must lie within 1..6, got 7"},
        {"{" + rules + ", " + field + R"(, "cups": [{"name": "A", "environment": 1, "levels": [12]}]})",
         "c.json: cups[0].levels[0]: must lie within 0..11, got 12"},
        {"{" + rules + ", " + field +
             R"(, "cups": [{"name": "A", "environment": 1, "levels": [1], "laps": 2}]})",
         "c.json: cups[0].laps: unknown field"},
    };
    for (const Case& c : cups) {
        try {
            // The 6 is the number of vehicles. Vehicles count from 1 here, so 7 is refused as
            // outside 1..6, while levels count from 0.
            ParseCups("c.json", eng::Json::parse(c.json), kLevelCount, 6);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Six paces match the vehicle count passed to ParseDaily, which leaves parSeconds as the only
    // fault.
    const std::string pace = R"("vehiclePace": [1, 1, 1, 1, 1, 1])";
    // The second case has the full eleven times, so the length check passes and the last one, 5 at
    // index 10, fails the range check.
    const Case days[] = {
        {R"({"parSeconds": [60, 60], )" + pace + "}",
         "d.json: parSeconds: must give one time for each of the 11 levels"},
        {R"({"parSeconds": [60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 5], )" + pace + "}",
         "d.json: parSeconds[10]: must lie within 10.0..600.0, got 5"},
    };
    for (const Case& c : days) {
        try {
            ParseDaily("d.json", eng::Json::parse(c.json), kLevelCount, 6);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
