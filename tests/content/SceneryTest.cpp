// The world beyond the walls: placed from each level's centre line so that nothing stands on the
// road, the ground meets the walls' foot and hides under the road, lakes stay off the track, and
// every theme's data is checked like the other data files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/data/GameData.h"
#include "content/data/Themes.h"
#include "content/models/Sky.h"
#include "content/scenes/RaceData.h"
#include "content/tracks/Scenery.h"

using namespace content;
using eng::Vec3;

namespace {

// The distance kept beyond the road's edge: 0.6 where the track has walls and 1.5 where it has
// none. The corridor and the wall's foot in the test below both use it, so they agree on where the
// track ends.
float Margin(const TrackLayout& l, const TrackGeometry& g) {
    return g.edge + (l.walls ? 0.6f : 1.5f);
}

}  // namespace

// Goes through every layout with its own theme at full quality, and checks the placed objects
// first and the ground mesh after them.
TEST(SceneryTest, EveryLevelsSceneryStandsClearOfItsRoadAndMeetsTheWalls) {
    const RaceData& data = LoadRaceData();
    for (size_t i = 0; i < data.layouts.size(); ++i) {
        const TrackLayout& layout = data.layouts[i];
        SCOPED_TRACE(layout.file);
        const TrackGeometry& g = data.Geometry(i);
        const Theme& theme = data.themes.For(layout.file);
        const SceneryPlan plan = PlanScenery(layout, g, theme, 1.0f);
        // Clearances are measured from this corridor, which already includes the margin, so the
        // limits below are extra room on top of it.
        const TrackCorridor corridor(g, Margin(layout, g));
        EXPECT_GT(plan.props.size(), 60u);
        for (const auto& p : plan.props) ASSERT_GT(corridor.Clearance(p.position, 10), 1.5f) << p.kind;
        for (const auto& b : plan.banners) ASSERT_GT(corridor.Clearance(b.position, 10), 0.3f);
        // The room demanded depends on the object: stands need more than 2.0, props more than 1.5,
        // and banners only more than 0.3.
        for (const auto& s : plan.stands) ASSERT_GT(corridor.Clearance(s.pose.position, 10), 2.0f);
        // The ground under every prop must be higher than the water, so none of them stands in a
        // lake.
        if (plan.water) {
            for (const auto& p : plan.props)
                ASSERT_GT(plan.GroundAt(p.position.x, p.position.z), plan.waterLevel);
        }
        // Every 20th sample: hidden under the road at its centre, a step below the road just
        // outside the wall, and dry there.
        for (size_t k = 0; k < g.samples.size(); k += 20) {
            const TrackSample& s = g.samples[k];
            // The ground has to be more than 0.4 below the centre line, or it could show through
            // the road surface.
            EXPECT_LT(plan.GroundAt(s.center.x, s.center.z), s.center.y - 0.4f);
            // Minus one and plus one pick the left and right side along the sample's right vector.
            for (float side : {-1.0f, 1.0f}) {
                // The wall's foot (on a banked turn, higher or lower than the centre).
                const Vec3 foot = s.center + s.right * side * (s.width * 0.5f + Margin(layout, g));
                // Three units further out than the foot, so the height is read on open ground and
                // not at the wall itself.
                const Vec3 out = foot + s.right * side * 3.0f;
                // Not where another stretch runs close by, nor on the free-roam arena's own ground.
                if (corridor.Clearance(out, 10) < 2.5f || !g.arena.vertices.empty()) continue;
                const float y = plan.GroundAt(out.x, out.z);
                // Together with the next check this gives a band around the foot: for a foot at
                // height 10 the ground must lie between 8.8 and 10.4. Above it the ground would
                // climb the wall, and below it a gap would open under the wall.
                EXPECT_LT(y, foot.y + 0.4f);
                EXPECT_GT(y, foot.y - 1.2f);
                if (plan.water) {
                    EXPECT_GT(y, plan.waterLevel);
                }
            }
        }
    }
}

TEST(SceneryTest, SameLevelSamePlanAndTheQualitySetsHowMuch) {
    const RaceData& data = LoadRaceData();
    const TrackLayout& layout = data.layouts[6];
    const Theme& theme = data.themes.For(layout.file);
    const SceneryPlan a = PlanScenery(layout, data.Geometry(6), theme, 1.0f);
    const SceneryPlan b = PlanScenery(layout, data.Geometry(6), theme, 1.0f);
    // The sizes must match before the loop, which indexes both plans with the same i.
    ASSERT_EQ(a.props.size(), b.props.size());
    for (size_t i = 0; i < a.props.size(); ++i) {
        // Kinds and positions are compared exactly, with no tolerance, so any source of chance in
        // the planning that is not repeatable breaks this.
        EXPECT_EQ(a.props[i].kind, b.props[i].kind);
        EXPECT_EQ(a.props[i].position, b.props[i].position);
    }
    // The last argument is the quality, and the prop count should fall with it.
    const size_t medium = PlanScenery(layout, data.Geometry(6), theme, 0.7f).props.size();
    const size_t low = PlanScenery(layout, data.Geometry(6), theme, 0.35f).props.size();
    // The limits leave slack around the quality factors. If the full plan had 1000 props, medium
    // must stay under 850, and if medium came to 700, low must stay under 490. Multiplying before
    // dividing keeps the integer arithmetic from rounding the ratio to 0.
    EXPECT_LT(medium, a.props.size() * 85 / 100);
    EXPECT_LT(low, medium * 70 / 100);
}

TEST(SceneryTest, WaterThemesHaveALakeInTheirLowGround) {
    const RaceData& data = LoadRaceData();
    for (size_t i : {3u, 7u}) {  // the harbour and the lake
        SCOPED_TRACE(data.layouts[i].file);
        const SceneryPlan plan =
            PlanScenery(data.layouts[i], data.Geometry(i), data.themes.For(data.layouts[i].file), 1);
        // Fatal, because the water level means nothing for a plan without water.
        ASSERT_TRUE(plan.water);
        size_t under = 0;
        // Counts ground vertices more than half a unit under the surface, so ground that is merely
        // level with the water does not pass for a lake.
        for (const Vec3& v : plan.ground.vertices) under += v.y < plan.waterLevel - 0.5f;
        // More than one vertex in twenty must be under water: for 4000 vertices, over 200.
        EXPECT_GT(under, plan.ground.vertices.size() / 20);
    }
}

TEST(SceneryTest, ALongRoadGetsAFewThousandPropsAtMost) {
    // Two straights of 10000 joined by a half circle of radius 100, which adds about 314, make a
    // road roughly 20300 units long.
    const TrackLayout layout = ParseTrackLayout(
        "long.json", eng::Json::parse(R"({"path": [{"straight": 10000}, {"turn": 180, "radius": 100},
                                                   {"straight": 10000}]})"));
    // Only the props and the density are set, and the rest of the theme keeps its defaults.
    Theme dense;
    dense.props = {{"pine", 1}, {"bush", 1}};
    dense.density = 20;
    const SceneryPlan plan = PlanScenery(layout, BuildTrackGeometry(layout), dense, 1.0f);
    // The lower bound shows that the road really is crowded, so the upper bound is not met simply
    // by placing next to nothing.
    EXPECT_GT(plan.props.size(), 1000u);
    EXPECT_LE(plan.props.size(), 6000u);
    // The ground is a grid, so its size is the product of the two axes: 400 by 400 gives 160000
    // and passes. This bounds the ground for a long road as the prop limit bounds the scenery.
    EXPECT_LT(plan.gridX.size() * plan.gridZ.size(), 200000u);
}

TEST(SceneryTest, BadThemesNameTheirFileAndField) {
    const std::string good = R"({"levels": {"level01": "a"}, "themes": {"a": {}}})";
    // The lookup takes a track's file path but the table is keyed by its bare name, so
    // "tracks/level01.json" finds "level01".
    EXPECT_EQ(ParseThemes("themes.json", eng::Json::parse(good)).For("tracks/level01.json").name, "a");
    // Some messages stop early, after the field's path or after "must be one of", so the wording
    // that follows can change without breaking the case.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"levels": {"level01": "b"}, "themes": {"a": {}}})",
         "themes.json: levels.level01: names no theme"},
        {R"({"levels": {}, "themes": {"a": {"ground": "lava"}}})",
         "themes.json: themes.a.ground: must be one of"},
        {R"({"levels": {}, "themes": {"a": {"groundColor": [1.5, 0, 0]}}})",
         "themes.json: themes.a.groundColor: colour values must lie within 0 and 1"},
        {R"({"levels": {}, "themes": {"a": {"props": {"unicorn": 1}}}})",
         "themes.json: themes.a.props.unicorn"},
        {R"({"levels": {}, "themes": {"a": {"day": {"fogStart": 500, "fogEnd": 100}}}})",
         "themes.json: themes.a.day.fogEnd: must be beyond fogStart"},
        {R"({"levels": {}, "themes": {"a": {"dusk": {"sunHeight": 0}}}})",
         "themes.json: themes.a.dusk.sunHeight"},
        {R"({"levels": {}, "themes": {"a": {"sea": true}}})", "themes.json: themes.a.sea: unknown field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ParseThemes("themes.json", eng::Json::parse(c.json));
            ADD_FAILURE() << "accepted";
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A level with no theme is not a parse error, since the table cannot know which tracks exist.
    // It is reported when For is asked for that level.
    const ThemeTable table = ParseThemes("themes.json", eng::Json::parse(good));
    try {
        table.For("tracks/level02.json");
        ADD_FAILURE() << "a level without a theme";
    } catch (const eng::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("themes.json: levels: has no theme for \"level02\""),
                  std::string::npos)
            << e.what();
    }
}

TEST(SceneryTest, SkyFadesFromTheHorizonToTheZenithAndShowsTheSun) {
    models::SkyLook look;
    look.zenith = eng::Color(0.1f, 0.3f, 0.8f);
    look.horizon = eng::Color(0.8f, 0.85f, 0.9f);
    look.toSun = eng::math::Normalized(Vec3(0, 0.5f, 1));
    // Clouds are off so that the colours compared next come from the gradient and the sun alone.
    look.clouds = 0;
    // Each channel may differ by up to 0.03, because the directions tested need not give the end
    // colours exactly.
    auto near = [](eng::Color a, eng::Color b) {
        return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f;
    };
    EXPECT_TRUE(near(models::SkyColor(look, {0, 1, 0}), look.zenith));
    // A height of 0.001 is just above the horizon, and the direction is at nearly a right angle to
    // the sun, so its glow must not reach this far.
    EXPECT_TRUE(near(models::SkyColor(look, {-1, 0.001f, 0}), look.horizon));  // away from the sun
    const eng::Color sun = models::SkyColor(look, look.toSun);
    // The channels of the horizon colour add up to 2.55 and those of the zenith to 1.2, so a sum
    // over 2.8 cannot come from the gradient alone.
    EXPECT_GT(sun.r + sun.g + sun.b, 2.8f);
    // Clouds show only with cover: an overcast sky is paler overhead than a clear one.
    look.clouds = 1;
    // The zenith's red is 0.1, so with full cover it must rise above 0.4 in this nearly overhead
    // direction.
    EXPECT_GT(models::SkyColor(look, {0.2f, 1, 0.3f}).r, look.zenith.r + 0.3f);
}
