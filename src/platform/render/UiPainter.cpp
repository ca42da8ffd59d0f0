/*
 * Turns the UI's draw items into one vertex list, split into batches by texture and program, and
 * draws them in list order with blending. Draw lays the items out on the CPU: Quad, Shape and
 * AddText append vertices, and Flush after each item closes or extends a batch. The glyph atlas
 * goes to the GPU after layout, since laying text out is what fills it, and before the first draw
 * call. CrossFade borrows the same vertex list and buffer for its single quad, so it must run
 * after Draw has finished with them. A GL context must be current throughout, from constructor to
 * destructor.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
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

// Compiles one UI shader source with two switches set. It is a template because Shader is private
// to UiPainter and cannot be named out here; the constructor passes it in.
template <class S>
S Build(const char* name, bool gles, bool shape, bool outlined) {
    const std::string defines = std::string("#define SHAPE ") + (shape ? "1" : "0") + "\n#define OUTLINED " +
                                (outlined ? "1" : "0") + "\n";
    S s;
    s.id = gl::BuildProgram(name, shaders::kUiVertex, shaders::kUiFragment, gles, defines);
    s.screen = gl::Uniform(s.id, "uScreen");
    s.tex = gl::Uniform(s.id, "uTex");
    s.glyphs = gl::Uniform(s.id, "uGlyphs");
    return s;
}

// Linear, clamped, no mipmaps: the atlas and the kept frame.
GLuint ClampedTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Byte attributes are normalised, so the shader receives colours as 0..1. The stride is 12 floats
// and 8 colour bytes, 56 bytes in all.
void Attribute(GLuint index, GLint size, GLenum type, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE,
                          static_cast<GLsizei>(sizeof(float) * 12 + 8), reinterpret_cast<void*>(offset));
}
}  // namespace

UiPainter::UiPainter(bool gles) {
    plain_ = Build<Shader>("ui", gles, false, false);
    shape_ = Build<Shader>("ui shape", gles, true, false);
    outlined_ = Build<Shader>("ui outlined text", gles, false, true);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Attribute spells the stride out by hand, so a field added to Vertex must be matched there.
    static_assert(sizeof(Vertex) == sizeof(float) * 12 + 8);
    Attribute(0, 2, GL_FLOAT, offsetof(Vertex, x));
    Attribute(1, 2, GL_FLOAT, offsetof(Vertex, u));
    Attribute(2, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, r));
    Attribute(3, 2, GL_FLOAT, offsetof(Vertex, sx));
    Attribute(4, 2, GL_FLOAT, offsetof(Vertex, hw));
    Attribute(5, 4, GL_FLOAT, offsetof(Vertex, p0));
    Attribute(6, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, or_));
    glBindVertexArray(0);
}

UiPainter::~UiPainter() {
    for (const Shader* p : {&plain_, &shape_, &outlined_}) glDeleteProgram(p->id);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    if (atlasTex_) glDeleteTextures(1, &atlasTex_);
    if (fadeTex_) glDeleteTextures(1, &fadeTex_);
}

// Loads the font at the first text item. A failure is remembered, so it is logged once and not
// retried each frame; text is then skipped while panels still draw.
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
    atlasTex_ = ClampedTexture();
    return true;
}

// Appends two triangles, a-b-d and a-d-e, with uv0 at the rect's min corner and uv1 at its max.
// The fields that belong to shapes and outlines stay zero.
void UiPainter::Quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Color& c) {
    const uint8_t cr = Byte(c.r), cg = Byte(c.g), cb = Byte(c.b), ca = Byte(c.a);
    Vertex v{};
    v.r = cr, v.g = cg, v.b = cb, v.a = ca;
    Vertex a = v, b = v, d = v, e = v;
    a.x = r.min.x, a.y = r.min.y, a.u = uv0.x, a.v = uv0.y;
    b.x = r.max.x, b.y = r.min.y, b.u = uv1.x, b.v = uv0.y;
    d.x = r.max.x, d.y = r.max.y, d.u = uv1.x, d.v = uv1.y;
    e.x = r.min.x, e.y = r.max.y, e.u = uv0.x, e.v = uv1.y;
    verts_.insert(verts_.end(), {a, b, d, a, d, e});
}

void UiPainter::Shape(const UiDrawItem& item, const Placement& at) {
    const Rect r{at(item.rect.min), at(item.rect.max)};
    const Vec2 size = r.size(), half = size * 0.5f, centre = r.center();
    // An empty rect adds no vertices, and the divisions by size below rely on this.
    if (size.x <= 0 || size.y <= 0) return;
    const UiDrawShape& s = item.shape;
    // The edge is at least one pixel soft, which smooths it even without blur. With blur 0 the
    // quad then grows by 0.5 + 1 = 1.5 pixels on each side.
    const float soft = std::max(1.0f, s.blur * at.scale);
    // Room for the soft edge outside the shape.
    const float grow = soft * 0.5f + 1;
    const Rect q{r.min - Vec2(grow), r.max + Vec2(grow)};
    const Color& c = item.color;
    const Color& o = s.outlineColor;
    Vertex v{};
    v.r = Byte(c.r), v.g = Byte(c.g), v.b = Byte(c.b), v.a = Byte(c.a);
    v.or_ = Byte(o.r), v.og = Byte(o.g), v.ob = Byte(o.b), v.oa = Byte(o.a);
    v.hw = half.x, v.hh = half.y;
    // Lengths are scaled to screen pixels like the rect; the shading is not a length and stays as
    // it is.
    v.p0 = s.radius * at.scale, v.p1 = soft, v.p2 = s.outline * at.scale, v.p3 = s.shade;
    auto corner = [&](float x, float y) {
        Vertex w = v;
        w.x = x, w.y = y;
        w.sx = x - centre.x, w.sy = y - centre.y;
        // The uv covers 0..1 over the shape itself, not the grown quad: with a width of 100 and a
        // growth of 1.5, u runs from -0.015 to 1.015.
        w.u = (x - r.min.x) / size.x, w.v = (y - r.min.y) / size.y;
        return w;
    };
    const Vertex a = corner(q.min.x, q.min.y), b = corner(q.max.x, q.min.y), d = corner(q.max.x, q.max.y),
                 e = corner(q.min.x, q.max.y);
    verts_.insert(verts_.end(), {a, b, d, a, d, e});
}

// Gives the vertices added since the last call to a batch. Merging is tried with the last batch
// alone, because reaching further back would change what is drawn over what.
void UiPainter::Flush(GLuint texture, Program program) {
    GLsizei end = static_cast<GLsizei>(verts_.size());
    // Nothing was added, as for an empty shape or a label of spaces, so no empty draw call is
    // made.
    if (end == batchStart_) return;
    if (!batches_.empty() && batches_.back().texture == texture && batches_.back().program == program &&
        batches_.back().first + batches_.back().count == batchStart_) {
        batches_.back().count += end - batchStart_;
    } else {
        batches_.push_back({texture, program, batchStart_, end - batchStart_});
    }
    batchStart_ = end;
}

// Lays a label out in the item's unscaled coordinates; the placement is applied to finished glyph
// boxes, so the drawing scale does not change the glyph size asked of the font. EnsureFont must
// have succeeded first.
void UiPainter::AddText(const UiDrawItem& item, const Placement& at) {
    const Text& t = *item.text;
    const int px = std::max(1, static_cast<int>(std::lround(item.pixelFontSize)));
    const std::vector<uint32_t> cps = DecodeUtf8(item.label);
    // Lines and their widths first, for the alignment.
    std::vector<std::pair<size_t, size_t>> lines;
    std::vector<float> widths;
    size_t start = 0;
    // Runs one step past the end so that the last line is closed too. "ab\nc" gives the ranges 0-2
    // and 3-4, with the line break in neither, and an empty label gives one empty line.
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
    // The alignment counts across and then down: 5 gives column 2 (right) and row 1 (middle).
    const int col = align % 3, row = align / 3;  // row 0 upper, 1 middle, 2 lower
    const Rect& r = item.rect;
    // y grows upwards, so the block hangs down from `top`: for the lower row that is the rect's
    // bottom plus the block's height.
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + blockH * 0.5f : r.min.y + blockH;
    const float inv = 1.0f / static_cast<float>(Font::kAtlasSize);
    const float edge = item.textOutline;
    const Color& oc = item.textOutlineColor;
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = col == 0 ? r.min.x : col == 1 ? r.center().x - widths[li] * 0.5f : r.max.x - widths[li];
        // Line starts and baselines are rounded to whole pixels, which keeps unscaled text from
        // being blurred by the atlas's linear filter.
        x = std::round(x);
        float baseline = std::round(top - ascent - lineH * static_cast<float>(li));
        for (size_t k = lines[li].first; k < lines[li].second; ++k) {
            if (k > lines[li].first) x += font_->Kerning(cps[k - 1], cps[k], px);
            // The lookup may add the glyph to the atlas, and a full atlas then starts over. Draw
            // notices this by the font's generation.
            const Font::Glyph& g = font_->GetGlyph(cps[k], px);
            // A glyph without a bitmap, such as a space, moves the pen but adds no quad.
            if (g.w > 0 && g.h > 0) {
                Rect q;
                q.min = Vec2(x + g.left, baseline + g.top - static_cast<float>(g.h));
                q.max = Vec2(x + g.left + static_cast<float>(g.w), baseline + g.top);
                // Atlas row g.y is the glyph's top row.
                Vec2 uv0(g.x * inv, (g.y + g.h) * inv), uv1((g.x + g.w) * inv, g.y * inv);
                const size_t first = verts_.size();
                if (edge > 0) {
                    // The quad grows by the edge; the shader reads only the glyph's own box.
                    q.min -= Vec2(edge);
                    q.max += Vec2(edge);
                    // v grows down the atlas while y grows up the screen, so the bottom edge moves
                    // by +edge and the top by -edge.
                    uv0 += Vec2(-edge, edge) * inv;
                    uv1 += Vec2(edge, -edge) * inv;
                }
                Quad({at(q.min), at(q.max)}, uv0, uv1, item.color);
                if (edge > 0)
                    for (size_t i = first; i < verts_.size(); ++i) {
                        // Quad knows nothing of outlines, so the vertices it has just added are
                        // completed here. The edge and the glyph's box are given in atlas uv, the
                        // box without the growth.
                        Vertex& v = verts_[i];
                        v.sx = edge * inv;
                        v.p0 = g.x * inv, v.p1 = g.y * inv, v.p2 = (g.x + g.w) * inv,
                        v.p3 = (g.y + g.h) * inv;
                        v.or_ = Byte(oc.r), v.og = Byte(oc.g), v.ob = Byte(oc.b), v.oa = Byte(oc.a);
                    }
            }
            x += g.advance;
        }
    }
}

void UiPainter::Upload() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up properly: a half-clear quad over alpha 0
    // leaves 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = verts_.size() * sizeof(Vertex);
    // The buffer grows when a frame needs more than any before it; smaller frames overwrite its
    // start and keep the storage.
    if (bytes > vboBytes_) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), verts_.data(), GL_DYNAMIC_DRAW);
        vboBytes_ = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
    }
}

void UiPainter::BindProgram(Program p, Vec2 screen) {
    const Shader& s = p == Program::Shape ? shape_ : p == Program::Outlined ? outlined_ : plain_;
    glUseProgram(s.id);
    glUniform2f(s.screen, screen.x, screen.y);
    glUniform1i(s.tex, 0);
    // Plain and Glyphs share one program and differ in this uniform alone, so it is set at each
    // switch. A program without it has location -1.
    if (s.glyphs >= 0) glUniform1f(s.glyphs, p == Program::Glyphs ? 1.0f : 0.0f);
}

// Lays out the whole list, brings the atlas up to date, then draws the batches in order.
int UiPainter::Draw(UiSystem& ui, Vec2 screen, GpuResources& gpu) {
    ui.BuildDrawList(items_);
    if (items_.empty()) return 0;
    // A full atlas starts over mid-list; then the list is laid out once more from scratch.
    for (int attempt = 0; attempt < 2; ++attempt) {
        verts_.clear();
        batches_.clear();
        batchStart_ = 0;
        // Taken before layout: if it differs afterwards, glyphs placed earlier in the pass may
        // point at atlas places that now hold something else.
        uint64_t generation = font_ ? font_->generation() : 0;
        for (const UiDrawItem& item : items_) {
            const Placement at{item.drawScale, item.drawOffset};
            if (item.kind == UiDrawItem::Kind::Quad) {
                if (item.shape.plain()) {
                    Quad({at(item.rect.min), at(item.rect.max)}, Vec2(0, 0), Vec2(1, 1), item.color);
                    Flush(gpu.TextureId(item.texture), Program::Plain);
                } else {
                    Shape(item, at);
                    Flush(gpu.TextureId(item.texture), Program::Shape);
                }
            } else if (EnsureFont()) {
                AddText(item, at);
                Flush(atlasTex_, item.textOutline > 0 ? Program::Outlined : Program::Glyphs);
            }
        }
        // The second pass is accepted whatever happens, so a list with more glyphs than the atlas
        // can hold does not loop forever.
        if (!font_ || font_->generation() == generation || attempt == 1) break;
    }
    if (verts_.empty()) return 0;
    // Uploaded whole, but only when the font has changed it, so a frame without new glyphs costs
    // no transfer.
    if (font_ && atlasVersion_ != font_->atlasVersion()) {
        atlasVersion_ = font_->atlasVersion();
        glBindTexture(GL_TEXTURE_2D, atlasTex_);
        // The atlas has one byte per pixel and tightly packed rows, so GL must not assume rows
        // padded to four bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_->atlas().data());
    }

    Upload();
    bool bound = false;
    Program current = Program::Plain;
    for (const Batch& b : batches_) {
        // Neighbouring batches may differ in texture alone; the program and its uniforms are then
        // left as they are.
        if (!bound || b.program != current) {
            BindProgram(b.program, screen);
            current = b.program;
            bound = true;
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return static_cast<int>(batches_.size());
}

// Draws any running fade before it copies the framebuffer, so a load that comes during a fade
// keeps the mixture that is on screen. The frame must be complete in the framebuffer being read.
int UiPainter::CrossFade(const SceneManager& scenes, Vec2 screen, float frameSeconds) {
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    int calls = 0;
    // The kept frame's scene has gone: the new one shows through it as it fades.
    if (kept_ && scenes.loadCount() != keptForLoad_ && !scenes.loading()) {
        kept_ = false;
        // A frame kept at another window size would be stretched, so the new scene then appears
        // without a fade.
        fadeLeft_ = fadeW_ == w && fadeH_ == h ? crossFadeSeconds : 0;
    }
    if (fadeLeft_ > 0 && crossFadeSeconds > 0) {
        // The fraction of time left is squared for the opacity, so the old frame goes quickly at
        // first and then gently: halfway through it is at 0.25.
        const float left = math::Clamp01(fadeLeft_ / crossFadeSeconds);
        verts_.clear();
        Quad({Vec2(0.0f), screen}, Vec2(0, 0), Vec2(1, 1), Color(1, 1, 1, left * left));
        Upload();
        BindProgram(Program::Plain, screen);
        glBindTexture(GL_TEXTURE_2D, fadeTex_);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        // Counted down after drawing, so the fade's first frame shows the old picture at full
        // strength.
        fadeLeft_ -= frameSeconds;
        ++calls;
    }
    // A load is due at the end of this frame: keep what the player sees now.
    if (scenes.loading() && (!kept_ || keptForLoad_ != scenes.loadCount()) && w > 0 && h > 0) {
        if (!fadeTex_) fadeTex_ = ClampedTexture();
        glBindTexture(GL_TEXTURE_2D, fadeTex_);
        // Unsized RGB: allowed from a default framebuffer with or without alpha, in ES too.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, w, h, 0);
        fadeW_ = w;
        fadeH_ = h;
        kept_ = true;
        // The count at the time of keeping marks the load as handled, so later frames of the same
        // load do not copy again. Once the count differs and loading is over, the fade starts.
        keptForLoad_ = scenes.loadCount();
        fadeLeft_ = 0;
    }
    return calls;
}

}  // namespace eng
