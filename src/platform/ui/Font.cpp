/*
 * Decodes UTF-8, loads a TrueType face through stb_truetype and packs glyph bitmaps into one
 * square atlas on demand. Load fills Impl with the file bytes and metrics; GetGlyph then looks in
 * its cache by size and code point, and on a miss measures, places and rasterises the glyph.
 * MeasureWidth goes through the same cache, so merely measuring a text can draw into the atlas or
 * empty it.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "platform/core/Log.h"

namespace eng {

namespace {
#ifdef KART_FONT_FILE
constexpr const char* kKnownFontPath = KART_FONT_FILE;  // shipped with the build (the browser's)
#else
constexpr const char* kKnownFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
#endif
constexpr const char* kFontFamily = "WenQuanYi Micro Hei";
}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or an invalid lead. 0xE6 starts with the bits 1110, so it announces three bytes.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps only the payload bits of the lead byte. For E6 A8 A1 the mask is 0x0F, and cp goes
        // 6, 0x1A8, 0x6A21.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte rather than the announced length, so a valid character that follows a
            // truncated one is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

struct Font::Impl {
    // info keeps a pointer into these bytes, so they must stay alive and unmoved for as long as
    // the font is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float Scale(int px) const { return stbtt_ScaleForPixelHeight(&info, static_cast<float>(px)); }
};

Font::Font() : impl_(std::make_unique<Impl>()), atlas_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open font file");
    std::shared_ptr<Font> f(new Font());
    f->impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // InitFont takes the byte offset of the face; collections (.ttc) hold several.
    int offset = stbtt_GetFontOffsetForIndex(f->impl_->data.data(), faceIndex);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->impl_->data.data(), offset))
        throw std::runtime_error(path + ": face " + std::to_string(faceIndex) + " is not a TrueType font");
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    return f;
}

std::string Font::FindDefaultPath() {
    if (std::ifstream(kKnownFontPath).good()) return kKnownFontPath;
#ifdef KART_FONT_FILE
    return {};
#else
    std::string cmd = std::string("fc-match -f '%{file}' '") + kFontFamily + ":lang=zh-cn' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    // fc-match always answers with some font; only accept one that can show Chinese.
    if (!out.empty() && std::ifstream(out).good()) {
        try {
            auto f = Load(out);
            if (f->HasGlyph(0x6A21)) return out;  // a common CJK ideograph
        } catch (const std::exception&) {
        }
    }
    return {};
#endif
}

std::shared_ptr<Font> Font::Default() {
    static std::mutex m;
    static std::shared_ptr<Font> font;
    // Held during the load too, so simultaneous first callers parse the file once. If loading
    // throws, font stays null and the next call tries again.
    std::lock_guard lock(m);
    if (font) return font;
    std::string path = FindDefaultPath();
    if (path.empty())
        throw std::runtime_error(std::string("no CJK font found: looked for ") + kKnownFontPath +
                                 " and asked fc-match for '" + kFontFamily +
                                 "'; install the package fonts-wqy-microhei");
    font = Load(path);
    return font;
}

bool Font::HasGlyph(uint32_t cp) const {
    // Index 0 is the font's missing-glyph entry.
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

float Font::Ascent(int px) const {
    return impl_->ascent * impl_->Scale(px);
}
float Font::Descent(int px) const {
    return impl_->descent * impl_->Scale(px);
}
float Font::LineHeight(int px) const {
    // descent is negative, so subtracting it adds the depth below the baseline.
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(px);
}
float Font::Kerning(uint32_t a, uint32_t b, int px) const {
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) *
           impl_->Scale(px);
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int px) {
    // Clamped before the key is built, so a request for 600 pixels shares the entry made for 512.
    px = std::max(1, std::min(px, 512));
    uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    Glyph g;
    const float scale = impl_->Scale(px);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
    g.advance = adv * scale;
    g.present = HasGlyph(cp);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.left = static_cast<float>(x0);
    // stb_truetype counts y downwards from the baseline; the sign is turned to fit the y-up
    // convention of Glyph.
    g.top = static_cast<float>(-y0);
    if (g.present && g.w > 0 && g.h > 0) {
        // A bitmap too large even for an empty atlas is cached with no area: its advance still
        // counts in the layout.
        if (g.w + 2 > kAtlasSize || g.h + 2 > kAtlasSize) {
            g.w = g.h = 0;
        } else {
            // Glyphs fill shelves from left to right with an empty pixel between neighbours. At
            // shelfX_ 2030 a glyph 20 wide gives 2051, over 2048, so a new shelf opens below the
            // tallest glyph of this one.
            if (shelfX_ + g.w + 1 > kAtlasSize) {
                shelfX_ = 1;
                shelfY_ += shelfH_ + 1;
                shelfH_ = 0;
            }
            if (shelfY_ + g.h + 1 > kAtlasSize) {
                // Full: start again; the callers lay their text out afresh.
                Log::Warning("font atlas full after ", glyphs_.size(), " glyphs; starting it again");
                // Clearing ends the life of the Glyph references returned so far, so callers must
                // not hold one across another GetGlyph call.
                glyphs_.clear();
                std::fill(atlas_.begin(), atlas_.end(), 0);
                shelfX_ = shelfY_ = 1;
                shelfH_ = 0;
                ++generation_;
            }
            g.x = shelfX_;
            g.y = shelfY_;
            stbtt_MakeCodepointBitmap(
                &impl_->info, &atlas_[static_cast<size_t>(g.y) * kAtlasSize + static_cast<size_t>(g.x)], g.w,
                g.h, kAtlasSize, scale, scale, static_cast<int>(cp));
            shelfX_ += g.w + 1;
            shelfH_ = std::max(shelfH_, g.h);
            ++atlasVersion_;
        }
    }
    // Blank and absent glyphs are cached as well, which spares measuring them again. Growth of the
    // map does not move its elements, so the reference stays valid until the cache is cleared.
    return glyphs_.emplace(key, g).first->second;
}

float Font::MeasureWidth(std::string_view utf8, int px) {
    float w = 0, best = 0;
    uint32_t prev = 0;
    for (uint32_t cp : DecodeUtf8(utf8)) {
        if (cp == '\n') {
            best = std::max(best, w);
            w = 0;
            // Stops kerning between the last character of one line and the first of the next.
            prev = 0;
            continue;
        }
        if (prev) w += Kerning(prev, cp, px);
        w += GetGlyph(cp, px).advance;
        prev = cp;
    }
    return std::max(best, w);
}

}  // namespace eng
