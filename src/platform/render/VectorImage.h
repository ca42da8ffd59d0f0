#pragma once
// Pictures drawn by code on the CPU: filled polygons, circles, rounded rectangles and round-capped
// strokes, anti-aliased by 4x4 samples a pixel, composited one over the other, then handed to the
// UI or a material as a texture. In pixels, origin bottom-left, y up (as texture rows run).
//
//   eng::VectorImage icon(128, 128);
//   icon.FillCircle({64, 64}, 40, eng::Color(1, 1, 1));
//   icon.Rim(6, eng::Color(0, 0, 0, 0.8f));   // a dark edge round everything drawn so far
//   image.texture = icon.ToTexture();
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace eng {

class VectorImage {
public:
    // A clear picture; throws std::invalid_argument for a size of 0 or below.
    VectorImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Erase: the shape cuts a hole in what is drawn (its colour is not used, its alpha is how much).
    enum class Mode : uint8_t { Over, Erase };

    // Any polygon, concave or crossing itself (non-zero winding).
    void FillPolygon(std::span<const Vec2> points, const Color& c, Mode mode = Mode::Over);
    void FillCircle(Vec2 centre, float radius, const Color& c, Mode mode = Mode::Over);
    void FillRoundedRect(Vec2 min, Vec2 max, float radius, const Color& c, Mode mode = Mode::Over);
    // A line through the points with round ends and joins, `width` across.
    void Stroke(std::span<const Vec2> points, float width, const Color& c, Mode mode = Mode::Over);
    // Part of a circle, from `fromDegrees` to `toDegrees` (counter-clockwise from +x).
    void StrokeArc(Vec2 centre, float radius, float fromDegrees, float toDegrees, float width, const Color& c,
                   Mode mode = Mode::Over);
    // An edge of `width` pixels in colour `c` round everything drawn so far, under it.
    void Rim(float width, const Color& c);

    // Straight (not premultiplied) RGBA, rows bottom to top.
    Color Pixel(int x, int y) const;
    // The fraction of the picture's area that is covered, weighted by alpha.
    float Coverage() const;
    // RGBA8 bytes, as a texture takes them.
    std::vector<uint8_t> ToRgba() const;
    std::shared_ptr<Texture> ToTexture() const;

    // Points of an arc, for polygons with round parts.
    static std::vector<Vec2> ArcPoints(Vec2 centre, float radius, float fromDegrees, float toDegrees,
                                       int segments = 24);

private:
    // Coverage of each pixel of the box by `inside` (tested at 16 points a pixel), composited.
    void Paint(Vec2 boxMin, Vec2 boxMax, const Color& c, Mode mode, const std::function<bool(Vec2)>& inside);
    void Blend(int x, int y, const Color& c, float cover, Mode mode);

    int width_, height_;
    std::vector<Color> pixels_;
};

}  // namespace eng
