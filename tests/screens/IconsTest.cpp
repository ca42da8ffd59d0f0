// The icons drawn by code: each one a real picture inside its square (nothing cut off at the
// edge, where the rim would be lost), and the held items and riders mapped to theirs.
#include <gtest/gtest.h>

#include "screens/Icons.h"

using screens::icons::Icon;

namespace {

struct Ink {
    float coverage = 0;  // of the square, weighted by alpha
    float border = 0;    // the most alpha on the outermost texel ring
};

Ink Measure(const eng::Texture& t) {
    Ink ink;
    const auto& px = t.pixels();
    const int n = t.width();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float a = px[static_cast<size_t>((y * n + x) * 4 + 3)] / 255.0f;
            ink.coverage += a;
            if (x == 0 || y == 0 || x == n - 1 || y == n - 1) ink.border = std::max(ink.border, a);
        }
    ink.coverage /= static_cast<float>(n * n);
    return ink;
}

}  // namespace

TEST(IconsTest, EveryIconIsDrawnWhollyInsideItsSquare) {
    for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
        SCOPED_TRACE("icon " + std::to_string(i));
        const auto tex = screens::icons::Get(static_cast<Icon>(i));
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex, screens::icons::Get(static_cast<Icon>(i))) << "painted once";
        ASSERT_EQ(tex->width(), screens::icons::kSize);
        const Ink ink = Measure(*tex);
        EXPECT_GT(ink.coverage, 0.12f);
        EXPECT_LT(ink.coverage, 0.8f);
        EXPECT_LT(ink.border, 0.5f) << "cut off at the edge";
    }
    EXPECT_EQ(screens::icons::Get(Icon::Count), nullptr);
}

TEST(IconsTest, HeldItemsAndRidersHaveTheirPictures) {
    const std::pair<const char*, Icon> items[] = {{"Boost", Icon::Boost},     {"Homing", Icon::Homing},
                                                  {"Bouncer", Icon::Bouncer}, {"Rocket", Icon::Rocket},
                                                  {"", Icon::Item},           {"Banana", Icon::Item}};
    for (auto [name, icon] : items) EXPECT_EQ(screens::icons::ForItem(name), icon) << name;
    // A face fills its disc in the kart's colour and leaves the corners clear, for every rider
    // and for one the game does not know.
    const eng::Color disc(0.1f, 0.2f, 0.9f, 1);
    for (const char* model : {"bear", "fox", "rabbit", "penguin", "frog", "cat", "unknown"}) {
        SCOPED_TRACE(model);
        const auto tex = screens::icons::Face(model, eng::Color(0.9f, 0.5f, 0.1f), eng::Color(1, 1, 1), disc);
        const auto& px = tex->pixels();
        const int n = tex->width();
        auto at = [&](int x, int y) { return &px[static_cast<size_t>((y * n + x) * 4)]; };
        EXPECT_EQ(at(2, 2)[3], 0) << "a corner";
        EXPECT_EQ(at(n - 3, n - 3)[3], 0) << "a corner";
        const uint8_t* low = at(n / 2, 8);  // under the chin, inside the rim
        EXPECT_GT(low[2], 200) << "the disc's blue";
        EXPECT_LT(low[0], 60);
    }
}
