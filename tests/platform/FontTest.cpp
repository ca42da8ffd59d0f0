/*
 * Tests text from UTF-8 bytes to glyphs in the atlas, and images from a capture to a PNG and back.
 * DecodeUtf8 turns a string into code points, and GetGlyph rasterises one on first use and serves
 * it from the cache afterwards. When the atlas fills up, the font starts over and raises its
 * generation. The other tests check that load errors name the file and that rows keep their order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

using namespace eng;

TEST(FontTest, DecodesUtf8AndMarksMalformedBytes) {
    struct Case {
        std::string in;
        std::vector<uint32_t> want;
    };
    // Each malformed byte becomes its own U+FFFD. E5 opens a three-byte sequence, so E5 B7 lacks
    // its last byte and gives two marks, while the FF between 'a' and 'b' gives one and leaves
    // both neighbours intact.
    const Case cases[] = {
        {"Go!", {'G', 'o', '!'}},
        {"已解锁", {0x5DF2, 0x89E3, 0x9501}},
        {"升级花费 : 1", {0x5347, 0x7EA7, 0x82B1, 0x8D39, ' ', ':', ' ', '1'}},
        {"\xE5\xB7", {0xFFFD, 0xFFFD}},  // cut short
        {"a\xFF"
         "b",
         {'a', 0xFFFD, 'b'}},  // not a lead byte
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.want) << c.in;
}

TEST(FontTest, SystemFontHasTheGameLabelsAndRasterisesOnlyWhatIsUsed) {
    auto font = Font::Default();
    const size_t before = font->glyphCount();
    for (const char* label :
         {"自由模式", "关卡模式", "已解锁", "升级花费 : ", "最大等级", "联系客服", "更多精彩"})
        for (uint32_t cp : DecodeUtf8(label)) {
            const Font::Glyph& g = font->GetGlyph(cp, 32);
            EXPECT_TRUE(g.present) << label << " U+" << std::hex << cp;
            if (cp != ' ') {
                EXPECT_GT(g.w, 4) << label;
                EXPECT_GT(g.h, 4) << label;
            }
        }
    size_t used = font->glyphCount();
    // The labels hold 30 code points but 26 distinct ones, as 模, 式, 级 and the space repeat, so a
    // font that rasterises on demand stays well under 40.
    EXPECT_LT(used - before, 40u);
    font->GetGlyph(0x81EA, 32);  // 自 again: cached
    EXPECT_EQ(font->glyphCount(), used);
    // Two Chinese characters are about twice as wide as one, and wider than two Latin letters.
    float one = font->MeasureWidth("模", 32), two = font->MeasureWidth("模式", 32);
    EXPECT_NEAR(two, 2 * one, 1.0f);
    EXPECT_GT(two, font->MeasureWidth("ab", 32));
    EXPECT_FALSE(font->GetGlyph(0x10FFF0, 32).present);  // private use: not in the font
}

TEST(FontTest, FullAtlasStartsOverInsteadOfFailing) {
    ScopedLogCapture log;
    auto font = Font::Load(Font::FindDefaultPath());
    const uint64_t gen = font->generation();
    // 200 different characters, so none comes from the cache. The count below 200 at the end shows
    // that starting over dropped earlier glyphs.
    for (uint32_t cp = 0x4E00; cp < 0x4E00 + 200; ++cp) font->GetGlyph(cp, 220);
    EXPECT_GT(font->generation(), gen);
    EXPECT_TRUE(log->Contains("font atlas full"));
    EXPECT_GT(font->glyphCount(), 0u);
    EXPECT_LT(font->glyphCount(), 200u);
}

TEST(FontTest, MissingFilesAreNamedInTheError) {
    try {
        Font::Load("/nonexistent/font.ttc");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttc"), std::string::npos);
    }
    try {
        Texture::LoadFile("/nonexistent/tex.png");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/tex.png"), std::string::npos);
    }
}

TEST(FontTest, CaptureWritesPngThatLoadsBackTheSameWayUp) {
    FrameCapture f;
    f.width = 2;
    f.height = 2;
    // Bottom row red, top row blue.
    f.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const std::string path = std::string(KART_TEST_BINARY_DIR) + "/capture_roundtrip.png";
    f.SavePng(path);
    auto tex = Texture::LoadFile(path);
    ASSERT_EQ(tex->width(), 2);
    // Rows run bottom first in both buffers, so a flip in only one of SavePng and LoadFile would
    // put blue first.
    EXPECT_EQ(tex->pixels(), f.rgba);
    EXPECT_EQ(f.Pixel(0, 1), Color(0, 0, 1, 1));
    EXPECT_THROW(FrameCapture{}.SavePng(path), std::runtime_error);
}
