#pragma once
// TrueType text for the UI, rasterised on the CPU into a one-channel glyph atlas as glyphs are
// first needed, so the thousands of CJK glyphs of the system font cost nothing until used.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Font {
public:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // place in the atlas (row 0 is the atlas's first row)
        float left = 0, top = 0;         // bitmap corner from the pen, pixels, y up
        float advance = 0;
        bool present = false;  // the font has this character (otherwise nothing is drawn)
    };
    static constexpr int kAtlasSize = 2048;

    // Throws std::runtime_error naming the path when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    // The CJK system font (WenQuanYi Micro Hei), loaded once. Throws std::runtime_error that
    // says which package to install when none is found.
    static std::shared_ptr<Font> Default();
    // Its file: the known path, else what fontconfig's fc-match reports; empty when none.
    static std::string FindDefaultPath();

    // The glyph at a pixel height, rasterised on first use. Throwing is impossible; a full atlas
    // is emptied and refilled (generation() changes, earlier glyph places are void).
    const Glyph& GetGlyph(uint32_t codepoint, int pixelHeight);
    bool HasGlyph(uint32_t codepoint) const;
    float Ascent(int pixelHeight) const;
    float Descent(int pixelHeight) const;  // negative
    float LineHeight(int pixelHeight) const;
    float Kerning(uint32_t a, uint32_t b, int pixelHeight) const;
    float MeasureWidth(std::string_view utf8, int pixelHeight);

    const std::vector<uint8_t>& atlas() const { return atlas_; }
    uint64_t atlasVersion() const { return atlasVersion_; }
    uint64_t generation() const { return generation_; }
    size_t glyphCount() const { return glyphs_.size(); }

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    uint64_t atlasVersion_ = 1;
    uint64_t generation_ = 1;
};

// Code points of a UTF-8 string; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

}  // namespace eng
