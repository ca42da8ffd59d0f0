#pragma once
// Draws the UI draw list over the 3D frame: quads for panels, images and slider bars (rounded,
// rimmed and shadowed ones by a shape shader), glyph quads for text from the lazily filled atlas of
// the CJK font (outlined text by a shader that grows each glyph's edge). It also cross-fades a
// change of scene: the last frame before a scene load is kept and drawn over the new scene's
// first frames, fading out.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuResources.h"
#include "platform/ui/UiSystem.h"

namespace eng {

class Font;
class SceneManager;
class Text;

class UiPainter {
public:
    explicit UiPainter(bool gles);
    ~UiPainter();
    // Returns the number of draw calls.
    int Draw(UiSystem& ui, Vec2 screen, GpuResources& gpu);
    // After the frame is drawn, before it is shown: keeps the frame when a scene load is due, and
    // over the next scene's first frames draws it fading out over `crossFadeSeconds` (real time).
    // Returns the number of draw calls.
    int CrossFade(const SceneManager& scenes, Vec2 screen, float frameSeconds);
    float crossFadeSeconds = 0.15f;

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        float sx, sy;          // shape: pixels from its centre; outlined text: the edge in uv
        float hw, hh;          // shape: half size
        float p0, p1, p2, p3;  // shape: radius, softness, rim, shading; outlined text: glyph box
        uint8_t or_, og, ob, oa;
    };
    enum class Program : uint8_t { Plain, Glyphs, Shape, Outlined };
    struct Batch {
        GLuint texture;
        Program program;
        GLsizei first, count;
    };
    struct Placement {
        float scale = 1;
        Vec2 offset{0.0f};
        Vec2 operator()(Vec2 p) const { return p * scale + offset; }
    };
    void Quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Color& c);
    void Shape(const UiDrawItem& item, const Placement& at);
    void AddText(const UiDrawItem& item, const Placement& at);
    void Flush(GLuint texture, Program program);
    bool EnsureFont();
    void BindProgram(Program p, Vec2 screen);
    // Blending on, depth off, the vertices into the buffer, bound for drawing.
    void Upload();

    struct Shader {
        GLuint id = 0;
        GLint screen = -1, tex = -1, glyphs = -1;
    };
    Shader plain_, shape_, outlined_;
    GLuint vao_ = 0, vbo_ = 0, atlasTex_ = 0;
    size_t vboBytes_ = 0;
    uint64_t atlasVersion_ = 0;
    std::shared_ptr<Font> font_;
    bool fontFailed_ = false;
    std::vector<UiDrawItem> items_;
    std::vector<Vertex> verts_;
    std::vector<Batch> batches_;
    GLsizei batchStart_ = 0;
    // The cross-fade: the kept frame, the load it was kept for, and how far it has faded.
    GLuint fadeTex_ = 0;
    int fadeW_ = 0, fadeH_ = 0;
    uint64_t keptForLoad_ = 0;
    bool kept_ = false;
    float fadeLeft_ = 0;
};

}  // namespace eng
