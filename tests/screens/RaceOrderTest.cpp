// The race order down the left edge: which ranks it lists, and each line's place, name and face
// in the field's order, the player's line lit.
#include <gtest/gtest.h>

#include "control/KartIdentity.h"
#include "screens/RaceOrder.h"
#include "screens/RaceStandings.h"
#include "support/RaceFixture.h"

TEST(RaceOrderTest, ListsASmallFieldWholeElseTheLeaderAndTheKartsRoundThePlayer) {
    struct Case {
        int field, player, rows;
        std::vector<int> listed;
    };
    const Case cases[] = {
        {3, 2, 4, {0, 1, 2}},     // all of it
        {4, 0, 4, {0, 1, 2, 3}},  // exactly as many as the rows
        {8, 0, 4, {0, 1, 2, 3}},  // leading: the next three
        {8, 4, 4, {0, 3, 4, 5}},  // mid-field: one ahead, the player, one behind
        {8, 7, 4, {0, 5, 6, 7}},  // last: the three up to the player
        {8, 1, 4, {0, 1, 2, 3}},  // second: never the leader twice
        {0, 0, 4, {}},
    };
    std::vector<int> out;
    for (const Case& c : cases) {
        screens::RaceOrder::Listed(c.field, c.player, c.rows, out);
        EXPECT_EQ(out, c.listed) << c.field << " karts, the player " << c.player + 1;
    }
}

TEST(RaceOrderTest, EachLineIsAKartOfTheFieldInItsPlaceWithItsRiderAndName) {
    RaceFixture f;
    f.Start(3);
    f.run.RunFrames(2);
    const auto& standings = *f.engine.FindObjectOfType<screens::RaceStandings>();
    const auto& order = *f.engine.FindObjectOfType<screens::RaceOrder>();
    ASSERT_EQ(order.rows(), std::min(standings.fieldSize(), 4));
    int lit = 0;
    for (int row = 0; row < order.rows(); ++row) {
        const std::string name = "RaceOrderRow" + std::to_string(row);
        const screens::Runner& r = standings.field()[static_cast<size_t>(row)];
        const auto* who = r.kart->GetComponent<Torvane::KartIdentity>();
        ASSERT_NE(who, nullptr);
        EXPECT_EQ(f.Find(name + "Place").GetComponent<eng::Text>()->text, std::to_string(row + 1));
        EXPECT_EQ(f.Find(name + "Name").GetComponent<eng::Text>()->text, who->label);
        // Every rider's face is drawn: the field's animals are all known.
        const eng::Image& face = *f.Find(name + "Face").GetComponent<eng::Image>();
        EXPECT_NE(face.texture, nullptr) << who->label;
        EXPECT_FALSE(who->animalModel.empty()) << who->label;
        const eng::Color band = f.Find(name).GetComponent<eng::Image>()->color;
        if (who->player) {
            ++lit;
            EXPECT_GT(band.r, 0.8f) << "the player's line is lit";
        } else {
            EXPECT_LT(band.r, 0.2f) << who->label;
        }
    }
    EXPECT_EQ(lit, 1);
}
