// The rivals: who drives which computer kart, and what a bad list is told.
#include <gtest/gtest.h>

#include "content/data/Rivals.h"

using namespace content;

namespace {
// Loaded on the first call and kept for the whole run, so the returned reference stays valid and
// the tests share one list.
const std::vector<VehicleInfo>& Vehicles() {
    static const auto v = LoadVehicles(DataDir() + "/vehicles.json");
    return v;
}
// Kept for the run in the same way as the vehicles.
const std::vector<AnimalInfo>& Animals() {
    static const auto a = LoadAnimals(DataDir() + "/animals.json");
    return a;
}
}  // namespace

TEST(RivalsTest, EachVehicleHasItsRivalAndASecondKartTakesTheNextFreeOne) {
    const auto rivals = LoadRivals(DataDir() + "/rivals.json", Vehicles(), Animals());
    ASSERT_EQ(rivals.size(), Vehicles().size());
    for (size_t v = 0; v < Vehicles().size(); ++v) {
        // A fresh grid for each vehicle, since a rival taken earlier would no longer be free and
        // the wrong one could come back.
        RivalGrid grid(&rivals);
        const RivalInfo* r = grid.Take(static_cast<int>(v));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->vehicle, static_cast<int>(v)) << Vehicles()[v].name;
    }
    RivalGrid grid(&rivals);
    const RivalInfo* first = grid.Take(2);
    // Vehicle 2's own rival is gone by now, so this must be a different one and not null.
    const RivalInfo* second = grid.Take(2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Two rivals are already taken, so the loop starts at 2 and empties the grid. With six rivals
    // it takes four more, and the next call finds none.
    for (size_t i = 2; i < rivals.size(); ++i) EXPECT_NE(grid.Take(0), nullptr);
    EXPECT_EQ(grid.Take(0), nullptr) << "more karts than rivals: the rest go by number";
    // A grid without a list is allowed and hands out no rivals.
    RivalGrid none(nullptr);
    EXPECT_EQ(none.Take(0), nullptr);
}

// Animals and vehicles are given by name and looked up in the shipped lists, so Fox and Micro must
// stay in those files for the later cases to reach their own fault.
TEST(RivalsTest, BadListsNameFileFieldAndValue) {
    // In the repeated-name case both entries are the same, and it is the second, index 1, that
    // gets the blame.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"rivals": [{"name": "A", "animal": "Dragon", "vehicle": "Micro"}]})",
         "r.json: rivals[0].animal: there is no animal \"Dragon\""},
        {R"({"rivals": [{"name": "A", "animal": "Fox", "vehicle": "Tank"}]})",
         "r.json: rivals[0].vehicle: there is no vehicle \"Tank\""},
        {R"({"rivals": [{"name": "A", "animal": "Fox", "vehicle": "Micro"}, {"name": "A", "animal": "Fox", "vehicle": "Micro"}]})",
         "r.json: rivals[1].name: repeats \"A\""},
        {R"({"rivals": []})", "r.json: rivals: needs at least one rival"},
        {R"({"rivals": [{"name": "A", "animal": "Fox", "vehicle": "Micro", "speed": 3}]})",
         "r.json: rivals[0].speed: unknown field"},
    };
    for (const auto& [json, message] : cases) {
        try {
            ParseRivals("r.json", eng::Json::parse(json), Vehicles(), Animals());
            ADD_FAILURE() << "accepted " << json;
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}
