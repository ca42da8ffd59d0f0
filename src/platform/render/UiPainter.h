#pragma once
// Draws the UI draw list over the 3D frame: quads for panels, images and slider bars, glyph
// quads for text from the lazily filled atlas of the CJK font.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuResources.h"
#include "platform/ui/UiSystem.h"

namespace eng {

class Font;
class Text;

class UiPainter {
public:
    explicit UiPainter(bool gles);
    ~UiPainter();
    // Returns the number of draw calls.
    int Draw(UiSystem& ui, Vec2 screen, GpuResources& gpu);

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Batch {
        GLuint texture;
        bool glyphs;
        GLsizei first, count;
    };
    void Quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Color& c);
    void AddText(const UiDrawItem& item);
    void Flush(GLuint texture, bool glyphs);
    bool EnsureFont();

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, atlasTex_ = 0;
    GLint uScreen_ = -1, uTex_ = -1, uGlyphs_ = -1;
    size_t vboBytes_ = 0;
    uint64_t atlasVersion_ = 0;
    std::shared_ptr<Font> font_;
    bool fontFailed_ = false;
    std::vector<UiDrawItem> items_;
    std::vector<Vertex> verts_;
    std::vector<Batch> batches_;
    GLsizei batchStart_ = 0;
};

}  // namespace eng
