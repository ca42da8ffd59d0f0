// Pictures drawn by code: each shape covers the area its geometry says, holes cut, and a rim
// grows round what was drawn.
#include <gtest/gtest.h>

#include <numbers>

#include "platform/render/VectorImage.h"

using eng::Color;
using eng::Vec2;
using eng::VectorImage;

namespace {

const Color kWhite(1, 1, 1, 1);

// The covered area in pixels.
float Area(const VectorImage& v) {
    return v.Coverage() * static_cast<float>(v.width() * v.height());
}

}  // namespace

TEST(VectorImage, ShapesCoverTheirArea) {
    struct Case {
        const char* name;
        void (*draw)(VectorImage&);
        float area;
    };
    const float pi = std::numbers::pi_v<float>;
    const Case cases[] = {
        {"circle of radius 30",
         [](VectorImage& v) {
             v.FillCircle({64, 64}, 30, kWhite);
         },
         pi * 900},
        // An L of two 40x20 arms sharing a 20x20 corner: concave.
        {"concave L",
         [](VectorImage& v) {
             const Vec2 l[] = {{20, 20}, {60, 20}, {60, 40}, {40, 40}, {40, 60}, {20, 60}};
             v.FillPolygon(l, kWhite);
         },
         1200},
        {"rounded rectangle 80x40, corners of 10",
         [](VectorImage& v) {
             v.FillRoundedRect({20, 40}, {100, 80}, 10, kWhite);
         },
         80 * 40 - (4 - pi) * 100},
        // A straight stroke: its length times its width plus two round caps.
        {"stroke 60 long, 10 wide",
         [](VectorImage& v) {
             const Vec2 line[] = {{30, 64}, {90, 64}};
             v.Stroke(line, 10, kWhite);
         },
         60 * 10 + pi * 25},
        {"half ring of radius 40, 8 wide",
         [](VectorImage& v) {
             v.StrokeArc({64, 64}, 40, 0, 180, 8, kWhite);
         },
         pi * 40 * 8 + pi * 16},
        {"ring: a disc with a hole",
         [](VectorImage& v) {
             v.FillCircle({64, 64}, 40, kWhite);
             v.FillCircle({64, 64}, 20, kWhite, VectorImage::Mode::Erase);
         },
         pi * (1600 - 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorImage v(128, 128);
        c.draw(v);
        EXPECT_NEAR(Area(v), c.area, c.area * 0.02f);
    }
}

TEST(VectorImage, ARimGrowsRoundTheDrawingUnderIt) {
    VectorImage v(128, 128);
    v.FillCircle({64, 64}, 30, Color(1, 1, 1, 1));
    v.Rim(6, Color(0, 0, 0, 1));
    const float pi = std::numbers::pi_v<float>;
    EXPECT_NEAR(Area(v), pi * 36 * 36, pi * 36 * 36 * 0.03f);
    // White stays on top at the centre, black round it, nothing beyond.
    EXPECT_EQ(v.Pixel(64, 64), Color(1, 1, 1, 1));
    const Color ring = v.Pixel(64 + 33, 64);
    EXPECT_LT(ring.r, 0.05f);
    EXPECT_GT(ring.a, 0.95f);
    EXPECT_EQ(v.Pixel(64 + 40, 64).a, 0);
}

TEST(VectorImage, OverBlendsStraightAlphaAndTheTextureHasThePixels) {
    VectorImage v(4, 4);
    v.FillRoundedRect({0, 0}, {4, 4}, 0, Color(1, 0, 0, 1));
    v.FillRoundedRect({0, 0}, {4, 4}, 0, Color(0, 0, 1, 0.5f));
    const Color p = v.Pixel(1, 1);
    EXPECT_NEAR(p.r, 0.5f, 1e-4);
    EXPECT_NEAR(p.b, 0.5f, 1e-4);
    EXPECT_NEAR(p.a, 1, 1e-4);
    auto tex = v.ToTexture();
    ASSERT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->pixels()[0], 128);
    EXPECT_EQ(tex->pixels()[3], 255);
    EXPECT_THROW(VectorImage(0, 4), std::invalid_argument);
}
