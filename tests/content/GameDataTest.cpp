/*
 * Checks that the vehicle and animal lists on disk load, and that the parsers turn bad entries
 * into errors a content author can trace. The load test reads real files from the data directory,
 * while the other tests hand inline JSON straight to the parsers with a made-up file name that the
 * messages must repeat. Rejections are expected as eng::DataError, whose text gives file, field
 * path and problem.
 */
#include <gtest/gtest.h>

#include "content/data/GameData.h"
#include "content/data/Surfaces.h"

using namespace content;

TEST(GameDataTest, ShippedListsLoad) {
    auto vehicles = LoadVehicles(DataDir() + "/vehicles.json");
    auto animals = LoadAnimals(DataDir() + "/animals.json");
    EXPECT_EQ(vehicles.size(), 6u);
    EXPECT_EQ(animals.size(), 6u);
    // The first of each is owned from the start.
    EXPECT_FALSE(vehicles[0].isLocked);
    EXPECT_EQ(vehicles[0].price, 0);
    EXPECT_FALSE(animals[0].isLocked);
    for (auto& v : vehicles) EXPECT_FALSE(v.presets.empty()) << v.name;
}

TEST(GameDataTest, BadEntriesNameFileFieldAndValue) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Indexes in the paths count from 0, so of two vehicles named "A" the second is blamed, as
    // vehicles[1].
    const Case cases[] = {
        {R"({"vehicles": [{"name": "A", "price": -5}]})",
         "v.json: vehicles[0].price: must not be negative, got -5"},
        {R"({"vehicles": []})", "v.json: vehicles: needs at least one vehicle"},
        {R"({"vehicles": [{"name": "A"}, {"name": "A"}]})", "v.json: vehicles[1].name: repeats \"A\""},
        {R"({"vehicles": [{"name": "A", "speed": 0.9}]})",
         "v.json: vehicles[0].speed: must lie within 0..0.7"},
        {R"({"vehicles": [{"name": "A", "colour": [1,0,0]}]})", "v.json: vehicles[0].colour: unknown field"},
        {R"({"vehicles": [{"price": 1}]})", "v.json: vehicles[0].name: is missing"},
        // A misspelt model was drawn as the roadster without a word.
        {R"({"vehicles": [{"name": "A", "model": "bugy"}]})",
         "v.json: vehicles[0].model: unknown model \"bugy\" (roadster, buggy, micro, muscle, racer, rocket)"},
    };
    for (const Case& c : cases) {
        try {
            ParseVehicles("v.json", eng::Json::parse(c.json));
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const eng::DataError& e) {
            // A substring match: the speed case leaves out whatever follows the range.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Names that picked a default silently: an animal drawn without its ears, a surface with
// asphalt's tyre sound.
TEST(GameDataTest, AnimalModelsAndTyreSoundsAreNamesTheGameHas) {
    // The explicit std::string return copies the message before the exception dies with its
    // handler, and makes EXPECT_EQ compare text, not pointers.
    auto error = [](auto parse) -> std::string {
        try {
            parse();
        } catch (const eng::DataError& e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_EQ(error([] {
                  ParseAnimals("a.json", eng::Json::parse(R"({"animals": [{"name": "A", "model": "dog"}]})"));
              }),
              "a.json: animals[0].model: unknown model \"dog\" (bear, fox, cat, rabbit, penguin, frog)");
    // Surfaces are keyed by name, so the path reads surfaces.mud, without an index.
    EXPECT_EQ(
        error([] { ParseSurfaces("s.json", eng::Json::parse(R"({"surfaces": {"mud": {"tire": "mud"}}})")); }),
        "s.json: surfaces.mud.tire: must be asphalt, dirt or grass, got \"mud\"");
    // Differs from the dog entry only in the model, which pins that rejection on the name.
    EXPECT_EQ(error([] {
                  ParseAnimals("a.json", eng::Json::parse(R"({"animals": [{"name": "A", "model": "cat"}]})"));
              }),
              "accepted");
}
