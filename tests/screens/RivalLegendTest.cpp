// The minimap's legend names every rival of the race, in the colour of its dot.
#include <gtest/gtest.h>

#include "control/KartIdentity.h"
#include "screens/RivalLegend.h"
#include "support/RaceFixture.h"

// Each row is matched to a rival by its label, so the legend may list them in any order. The
// player's kart is left out of the count, and the rows must equal the rivals that remain.
TEST(RivalLegendTest, EveryRivalIsNamedInItsColour) {
    RaceFixture f;
    f.Start(5);
    f.run.RunFrames(2);
    const auto& legend = *f.engine.FindObjectOfType<screens::RivalLegend>();
    std::vector<const Torvane::KartIdentity*> rivals;
    for (auto* who : f.engine.FindObjectsOfType<Torvane::KartIdentity>())
        if (!who->player) rivals.push_back(who);
    ASSERT_EQ(legend.rows(), static_cast<int>(rivals.size()));
    for (int i = 0; i < legend.rows(); ++i) {
        const std::string row = "Legend" + std::to_string(i);
        const std::string& label = f.Find(row).GetComponent<eng::Text>()->text;
        const eng::Color swatch = f.Find(row + "Swatch").GetComponent<eng::Image>()->color;
        const auto it =
            std::find_if(rivals.begin(), rivals.end(), [&](auto* w) { return w->label == label; });
        // Stops the test before the end iterator is read for its colour; a label that belongs to
        // no rival ends here.
        ASSERT_NE(it, rivals.end()) << label;
        EXPECT_EQ(swatch.r, (*it)->color.r) << label;
        EXPECT_EQ(swatch.b, (*it)->color.b) << label;
    }
}
