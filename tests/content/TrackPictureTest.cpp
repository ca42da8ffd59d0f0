#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "content/scenes/RaceData.h"
#include "content/scenes/TrackPicture.h"

using namespace content;
using namespace eng;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb At(const Texture& t, int x, int y) {
    const uint8_t* p =
        &t.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

Rgb Of(const Color& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Pixels of the road's own colour (its tarmac, not the edges or the start).
int RoadPixels(const Texture& t, const TrackPalette& palette, int x0, int x1, int y0, int y1) {
    const Color tarmac(palette.road.r * 1.1f, palette.road.g * 1.1f, palette.road.b * 1.1f, 1);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Near(At(t, x, y), Of(tarmac));
    return n;
}

Rgb Ground(const TrackPalette& p) {
    return Of(Color(p.grass.r * 0.8f, p.grass.g * 0.8f, p.grass.b * 0.8f, 1));
}

}  // namespace

TEST(TrackPictureTest, SeenFromAboveWithTheStartAtTheBottomAndRightTurnsToTheRight) {
    // North 100 m, then a right-hand bend: the picture's top right holds road, its top left none.
    const TrackLayout layout = ParseTrackLayout(
        "bend.json",
        Json::parse(R"({"path": [{"straight": 100}, {"turn": 90, "radius": 30}, {"straight": 60}],
                                     "spawnAt": 6, "runOff": 10})"));
    const TrackPalette day = PaletteFor(1);
    auto picture = DrawTrackPicture(layout, day, {120, 120});
    ASSERT_EQ(picture->width(), 120);
    ASSERT_EQ(picture->height(), 120);
    const Texture& t = *picture;
    // Where the road runs along the bottom rows and the top rows (mean column of its tarmac).
    auto column = [&](int y0, int y1) {
        float sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 120; ++x)
                if (RoadPixels(t, day, x, x + 1, y, y + 1)) sum += static_cast<float>(x), ++n;
        return n ? sum / static_cast<float>(n) : -1.0f;
    };
    const float bottom = column(10, 30), top = column(100, 112);
    ASSERT_GE(bottom, 0);
    EXPECT_GT(top, bottom + 30);  // the bend goes right, seen from above
    // Chequered lines: the start near the bottom of the first straight, the finish 10 m before
    // the end, after the bend (top right), and nowhere else.
    int start = 0, finish = 0, elsewhere = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (Near(At(t, x, y), {13, 13, 13})) ++(y < 40 ? start : y >= 90 && x >= 60 ? finish : elsewhere);
    EXPECT_GT(start, 2);
    EXPECT_GT(finish, 2);
    EXPECT_EQ(elsewhere, 0);
}

TEST(TrackPictureTest, EveryLevelFitsItsPictureAndIsDrawnOncePerEnvironment) {
    for (int level = 0; level <= kLevelCount; ++level) {
        SCOPED_TRACE(level);
        for (int environment : {1, 2}) {
            auto picture = LevelPicture(level, environment);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture, LevelPicture(level, environment));  // shared, not drawn again
            const Texture& t = *picture;
            const TrackPalette palette = LevelPalette(level, environment);
            EXPECT_GT(RoadPixels(t, palette, 0, t.width(), 0, t.height()), 200);
            // A ring of bare ground all round: no track is cut off at the picture's edge.
            for (int x = 0; x < t.width(); ++x)
                for (int y : {0, 1, t.height() - 2, t.height() - 1})
                    ASSERT_TRUE(Near(At(t, x, y), Ground(palette))) << x << "," << y;
            for (int y = 0; y < t.height(); ++y)
                for (int x : {0, 1, t.width() - 2, t.width() - 1})
                    ASSERT_TRUE(Near(At(t, x, y), Ground(palette))) << x << "," << y;
        }
        EXPECT_NE(LevelPicture(level, 1), LevelPicture(level, 2));
        EXPECT_EQ(LevelPicture(level, 3), LevelPicture(level, 2));  // any other environment is the dusk one
    }
    for (int missing : {-1, kLevelCount + 1})
        EXPECT_THROW(LevelPicture(missing, 1), std::out_of_range) << missing;
}

TEST(TrackPictureTest, ALevelsPictureStandsOnItsThemesGround) {
    const RaceData& data = LoadRaceData();
    for (int level = 0; level <= kLevelCount; ++level) {
        const Theme& theme = data.themes.For(data.layouts[static_cast<size_t>(level)].file);
        EXPECT_EQ(LevelPalette(level, 1).grass, theme.groundColor) << level;
        const Color dusk = LevelPalette(level, 2).grass;
        EXPECT_LT(dusk.r + dusk.g + dusk.b, theme.groundColor.r + theme.groundColor.g + theme.groundColor.b)
            << level << ": the dusk ground is darker";
    }
    // The desert's sand, the glacier's snow and the meadow's grass tell the tiles apart.
    const Color meadow = LevelPalette(1, 1).grass, desert = LevelPalette(5, 1).grass,
                glacier = LevelPalette(10, 1).grass;
    EXPECT_GT(meadow.g, meadow.r);
    EXPECT_GT(desert.r, desert.b + 0.2f);
    EXPECT_GT(glacier.b, 0.8f);
}

TEST(TrackPictureTest, ALayoutWithoutARoadGivesBareGround) {
    const TrackPalette dusk = PaletteFor(2);
    auto picture = DrawTrackPicture(TrackLayout{}, dusk, {16, 8});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_TRUE(Near(At(*picture, x, y), Ground(dusk)));
}
