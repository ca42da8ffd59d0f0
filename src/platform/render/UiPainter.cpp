/*
 * Turns the UI draw list into textured triangles and draws them in list order with one shader.
 * Draw walks the items: Quad and AddText append vertices to verts_, and Flush closes each item
 * into a batch or extends the previous one. Only when the layout is complete are the glyph atlas
 * and the vertices uploaded and the batches drawn. The font and its texture are created at the
 * first text item, so a UI without text needs neither. All calls need the GL context to be
 * current.
 */
#include "platform/render/UiPainter.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/GlUtil.h"
#include "platform/render/Shaders.h"
#include "platform/ui/Font.h"
#include "platform/ui/Widgets.h"

namespace eng {

namespace {
uint8_t Byte(float v) {
    return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f);
}
}  // namespace

UiPainter::UiPainter(bool gles) {
    program_ = gl::BuildProgram("ui", shaders::kUiVertex, shaders::kUiFragment, gles);
    uScreen_ = gl::Uniform(program_, "uScreen");
    uTex_ = gl::Uniform(program_, "uTex");
    uGlyphs_ = gl::Uniform(program_, "uGlyphs");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array remembers these attribute layouts together with vbo_, so Draw only has to
    // bind vao_ to get them back.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

UiPainter::~UiPainter() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    if (atlasTex_) glDeleteTextures(1, &atlasTex_);
}

// Loads the font on first use. A failure is remembered, so the error is logged once rather than
// every frame, and quads are still drawn without text.
bool UiPainter::EnsureFont() {
    if (font_) return true;
    if (fontFailed_) return false;
    try {
        font_ = Font::Default();
    } catch (const std::exception& e) {
        fontFailed_ = true;
        Log::Error("UI text is not drawn: ", e.what());
        return false;
    }
    glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    // Only mip level 0 is ever uploaded, and the default minifying filter needs a full mipmap
    // chain, so the filter must be set here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Two triangles share the diagonal a-d. uv0 belongs to r.min and uv1 to r.max, so a caller flips
// the image by swapping their components.
void UiPainter::Quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Color& c) {
    const uint8_t cr = Byte(c.r), cg = Byte(c.g), cb = Byte(c.b), ca = Byte(c.a);
    const Vertex a{r.min.x, r.min.y, uv0.x, uv0.y, cr, cg, cb, ca};
    const Vertex b{r.max.x, r.min.y, uv1.x, uv0.y, cr, cg, cb, ca};
    const Vertex d{r.max.x, r.max.y, uv1.x, uv1.y, cr, cg, cb, ca};
    const Vertex e{r.min.x, r.max.y, uv0.x, uv1.y, cr, cg, cb, ca};
    verts_.insert(verts_.end(), {a, b, d, a, d, e});
}

// Covers the vertices added since the last call. Only the newest batch may grow, because joining
// an older one would change what overlaps what. Two panels with the same texture make one batch of
// 12 vertices; five glyphs after them start a batch at 12 with count 30.
void UiPainter::Flush(GLuint texture, bool glyphs) {
    GLsizei end = static_cast<GLsizei>(verts_.size());
    // Text without visible glyphs, such as spaces, adds no vertices and must not produce an empty
    // draw call.
    if (end == batchStart_) return;
    if (!batches_.empty() && batches_.back().texture == texture && batches_.back().glyphs == glyphs &&
        batches_.back().first + batches_.back().count == batchStart_) {
        batches_.back().count += end - batchStart_;
    } else {
        batches_.push_back({texture, glyphs, batchStart_, end - batchStart_});
    }
    batchStart_ = end;
}

void UiPainter::AddText(const UiDrawItem& item) {
    const Text& t = *item.text;
    const int px = std::max(1, static_cast<int>(std::lround(item.pixelFontSize)));
    const std::vector<uint32_t> cps = DecodeUtf8(item.label);
    // Lines and their widths first, for the alignment.
    std::vector<std::pair<size_t, size_t>> lines;
    std::vector<float> widths;
    size_t start = 0;
    // The loop runs one step past the end to close the last line. An empty label therefore gives
    // one empty line, and a trailing newline adds one to the block's height.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            float w = 0;
            for (size_t k = start; k < i; ++k) {
                if (k > start) w += font_->Kerning(cps[k - 1], cps[k], px);
                w += font_->GetGlyph(cps[k], px).advance;
            }
            lines.emplace_back(start, i);
            widths.push_back(w);
            start = i + 1;
        }
    }
    const float lineH = font_->LineHeight(px), ascent = font_->Ascent(px);
    const float blockH = lineH * static_cast<float>(lines.size());
    const int align = static_cast<int>(t.alignment);
    // For example, alignment 5 gives column 2 and row 1: right-aligned, in the middle.
    const int col = align % 3, row = align / 3;  // row 0 upper, 1 middle, 2 lower
    const Rect& r = item.rect;
    // y grows upwards, so lines step down from top. With line height 20, ascent 15 and two lines
    // centred on y 100, top is 120 and the baselines are 105 and 85.
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + blockH * 0.5f : r.min.y + blockH;
    const float inv = 1.0f / static_cast<float>(Font::kAtlasSize);
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = col == 0 ? r.min.x : col == 1 ? r.center().x - widths[li] * 0.5f : r.max.x - widths[li];
        // Starts the line on a whole pixel, since linear filtering would blur glyphs placed
        // between pixels.
        x = std::round(x);
        float baseline = std::round(top - ascent - lineH * static_cast<float>(li));
        for (size_t k = lines[li].first; k < lines[li].second; ++k) {
            if (k > lines[li].first) x += font_->Kerning(cps[k - 1], cps[k], px);
            const Font::Glyph& g = font_->GetGlyph(cps[k], px);
            if (g.w > 0 && g.h > 0) {
                Rect q;
                q.min = Vec2(x + g.left, baseline + g.top - static_cast<float>(g.h));
                q.max = Vec2(x + g.left + static_cast<float>(g.w), baseline + g.top);
                // Atlas row g.y is the glyph's top row.
                Quad(q, Vec2(g.x * inv, (g.y + g.h) * inv), Vec2((g.x + g.w) * inv, g.y * inv), item.color);
            }
            x += g.advance;
        }
    }
}

int UiPainter::Draw(UiSystem& ui, Vec2 screen, GpuResources& gpu) {
    ui.BuildDrawList(items_);
    if (items_.empty()) return 0;
    // A full atlas starts over mid-list; then the list is laid out once more from scratch.
    for (int attempt = 0; attempt < 2; ++attempt) {
        verts_.clear();
        batches_.clear();
        batchStart_ = 0;
        // Laying out text can restart the atlas, which leaves quads made earlier in the pass with
        // outdated texture coordinates. A changed generation reveals that. The second pass is the
        // last, so the loop ends even if the atlas restarts again.
        uint64_t generation = font_ ? font_->generation() : 0;
        for (const UiDrawItem& item : items_) {
            if (item.kind == UiDrawItem::Kind::Quad) {
                Quad(item.rect, Vec2(0, 0), Vec2(1, 1), item.color);
                Flush(gpu.TextureId(item.texture), false);
            } else if (EnsureFont()) {
                AddText(item);
                Flush(atlasTex_, true);
            }
        }
        if (!font_ || font_->generation() == generation || attempt == 1) break;
    }
    if (verts_.empty()) return 0;
    // Must follow the layout, because looking up glyphs is what fills the atlas. An unchanged
    // version skips the upload.
    if (font_ && atlasVersion_ != font_->atlasVersion()) {
        atlasVersion_ = font_->atlasVersion();
        glBindTexture(GL_TEXTURE_2D, atlasTex_);
        // Rows hold one byte per pixel, and the default alignment of 4 would expect padding when
        // the width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_->atlas().data());
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending keeps an opaque target opaque: 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScreen_, screen.x, screen.y);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array's state, and the uploads below need
    // it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = verts_.size() * sizeof(Vertex);
    // The buffer only grows; a frame that fits overwrites its start and keeps the storage.
    if (bytes > vboBytes_) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), verts_.data(), GL_DYNAMIC_DRAW);
        vboBytes_ = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
    }
    for (const Batch& b : batches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1f(uGlyphs_, b.glyphs ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return static_cast<int>(batches_.size());
}

}  // namespace eng
