/*
 * Paints simple shapes on the CPU into an array of float colours with straight alpha, which can
 * then be turned into a texture. Each fill or stroke gives Paint a bounding box and a test for one
 * point; Paint counts the sample points inside each pixel and Blend mixes the colour in by that
 * share. Shapes cover or erase what was drawn before them, so the order of calls matters. Rim
 * works from the alpha present when it is called, so it belongs after the shapes it should
 * surround.
 */
#include "platform/render/VectorImage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

namespace {

constexpr int kSamples = 4;  // per side of a pixel

// The nearest point is clamped to the segment, which gives strokes their round ends. A segment of
// no length is treated as a point, avoiding a division by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? math::Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

VectorImage::VectorImage(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("VectorImage: size " + std::to_string(width) + "x" +
                                    std::to_string(height));
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color(0, 0, 0, 0));
}

// Does not check x and y: Paint clips them to the image first.
void VectorImage::Blend(int x, int y, const Color& c, float cover, Mode mode) {
    Color& d = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    const float a = c.a * cover;
    if (a <= 0) return;
    if (mode == Mode::Erase) {
        // Erasing scales the alpha down and leaves the colour; of `c` just the alpha counts.
        d.a *= 1 - a;
        return;
    }
    // Straight alpha "over".
    const float out = a + d.a * (1 - a);
    if (out <= 0) return;
    // Divided by the new alpha because colours are stored unmultiplied. Red at half cover on a
    // clear pixel gives 1 * 0.5 / 0.5 = 1, so edges stay pure red and do not darken.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

void VectorImage::Paint(Vec2 boxMin, Vec2 boxMax, const Color& c, Mode mode,
                        const std::function<bool(Vec2)>& inside) {
    // Clipped to the image, so shapes may hang over its edges; a box wholly outside leaves the
    // loops empty.
    const int x0 = std::max(0, static_cast<int>(std::floor(boxMin.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(boxMin.y)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(boxMax.x)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(boxMax.y)));
    constexpr float step = 1.0f / kSamples;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Sixteen points are tested, at 0.125, 0.375, 0.625 and 0.875 along each side. Four
            // hits give a cover of 0.25.
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(Vec2(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
                                        static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step));
            if (hits) Blend(x, y, c, static_cast<float>(hits) / (kSamples * kSamples), mode);
        }
}

// Fills by the nonzero winding rule, so parts that overlap in the same direction stay filled. The
// last point joins the first without being repeated.
void VectorImage::FillPolygon(std::span<const Vec2> points, const Color& c, Mode mode) {
    if (points.size() < 3) return;
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const std::vector<Vec2> poly(points.begin(), points.end());
    Paint(lo, hi, c, mode, [&poly](Vec2 p) {
        int winding = 0;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const Vec2 a = poly[j], b = poly[i];
            // Positive when p lies to the left of the line from a to b.
            const float side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // An edge counts its lower end but not its upper one, so a corner level with p is not
            // counted for both of its edges.
            if (a.y <= p.y) {
                if (b.y > p.y && side > 0) ++winding;
            } else if (b.y <= p.y && side < 0) {
                --winding;
            }
        }
        return winding != 0;
    });
}

void VectorImage::FillCircle(Vec2 centre, float radius, const Color& c, Mode mode) {
    const float r2 = radius * radius;
    Paint(centre - Vec2(radius), centre + Vec2(radius), c, mode,
          [=](Vec2 p) { return glm::dot(p - centre, p - centre) <= r2; });
}

void VectorImage::FillRoundedRect(Vec2 min, Vec2 max, float radius, const Color& c, Mode mode) {
    const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    // Limited to half the shorter side: a 100 by 20 box with radius 50 gets 10 and becomes a pill.
    // `min` must not exceed `max`, or the clamp's range is invalid.
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    Paint(min, max, c, mode, [=](Vec2 p) {
        const Vec2 q = glm::abs(p - centre) - half + Vec2(r);
        // The signed distance to the outline, negative inside. At the sharp corner of that pill q
        // is (10, 10), so d is 14.1 - 10 = 4.1 and the corner is cut off.
        const float d = glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
        return d <= 0;
    });
}

// Covers all points within half the width of the line, with round joints and ends. The whole line
// is one test, so a translucent stroke does not darken where it crosses itself. A single point
// gives a dot.
void VectorImage::Stroke(std::span<const Vec2> points, float width, const Color& c, Mode mode) {
    if (points.empty()) return;
    const float h = width * 0.5f;
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : points) {
        lo = glm::min(lo, p - Vec2(h));
        hi = glm::max(hi, p + Vec2(h));
    }
    const std::vector<Vec2> line(points.begin(), points.end());
    Paint(lo, hi, c, mode, [&line, h](Vec2 p) {
        if (line.size() == 1) return glm::length(p - line[0]) <= h;
        for (size_t i = 1; i < line.size(); ++i)
            if (SegmentDistance(p, line[i - 1], line[i]) <= h) return true;
        return false;
    });
}

// Returns segments + 1 points, both ends included; 0 degrees points along +x and angles grow
// towards +y.
std::vector<Vec2> VectorImage::ArcPoints(Vec2 centre, float radius, float fromDegrees, float toDegrees,
                                         int segments) {
    std::vector<Vec2> out;
    segments = std::max(1, segments);
    for (int i = 0; i <= segments; ++i) {
        const float a = glm::radians(fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) /
                                                       static_cast<float>(segments));
        out.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    return out;
}

void VectorImage::StrokeArc(Vec2 centre, float radius, float fromDegrees, float toDegrees, float width,
                            const Color& c, Mode mode) {
    // One segment for each 6 degrees, but at least 8: a quarter circle gets 15, a full one 60.
    const int segments = std::max(8, static_cast<int>(std::fabs(toDegrees - fromDegrees) / 6));
    const std::vector<Vec2> pts = ArcPoints(centre, radius, fromDegrees, toDegrees, segments);
    Stroke(pts, width, c, mode);
}

// Puts a border of colour `c` behind the picture, reaching `width` pixels outwards from it.
void VectorImage::Rim(float width, const Color& c) {
    if (width <= 0) return;
    // The rim's alpha at a pixel is the most of the picture's alpha within `width` of it (a disc),
    // softened over its last pixel.
    struct Tap {
        int dx, dy;
        float falloff;
    };
    std::vector<Tap> disc;
    const int reach = static_cast<int>(std::ceil(width));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            // With width 2, a neighbour 1 pixel away counts fully, one at 2 by half and one at 3
            // not at all.
            const float f = math::Clamp01(width + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
            if (f > 0) disc.push_back({dx, dy, f});
        }
    // Gathered in its own buffer, since changing alpha on the way would let the rim spread from
    // itself.
    std::vector<float> rim(pixels_.size(), 0.0f);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float most = 0;
            for (const Tap& t : disc) {
                const int xx = x + t.dx, yy = y + t.dy;
                if (xx < 0 || yy < 0 || xx >= width_ || yy >= height_) continue;
                most = std::max(most, pixels_[static_cast<size_t>(yy * width_ + xx)].a * t.falloff);
                if (most >= 1) break;
            }
            rim[static_cast<size_t>(y * width_ + x)] = most;
        }
    for (size_t i = 0; i < pixels_.size(); ++i) {
        // What was drawn goes over the rim.
        const Color top = pixels_[i];
        Color under = c;
        under.a *= rim[i];
        const float out = top.a + under.a * (1 - top.a);
        // Nothing here to divide by: the pixel stays clear.
        if (out <= 0) {
            pixels_[i] = Color(0, 0, 0, 0);
            continue;
        }
        pixels_[i] = Color((top.r * top.a + under.r * under.a * (1 - top.a)) / out,
                           (top.g * top.a + under.g * under.a * (1 - top.a)) / out,
                           (top.b * top.a + under.b * under.a * (1 - top.a)) / out, out);
    }
}

Color VectorImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0, 0, 0, 0);
    return pixels_[static_cast<size_t>(y * width_ + x)];
}

// The mean alpha, so a half-covered pixel counts as half.
float VectorImage::Coverage() const {
    float sum = 0;
    for (const Color& p : pixels_) sum += p.a;
    return sum / static_cast<float>(pixels_.size());
}

std::vector<uint8_t> VectorImage::ToRgba() const {
    std::vector<uint8_t> rgba(pixels_.size() * 4);
    auto byte = [](float v) { return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f); };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        rgba[i * 4 + 0] = byte(pixels_[i].r);
        rgba[i * 4 + 1] = byte(pixels_[i].g);
        rgba[i * 4 + 2] = byte(pixels_[i].b);
        rgba[i * 4 + 3] = byte(pixels_[i].a);
    }
    return rgba;
}

// The texture gets its own bytes, so drawing here later does not change it. Repeat is off to keep
// opposite edges from bleeding into each other under filtering.
std::shared_ptr<Texture> VectorImage::ToTexture() const {
    auto t = std::make_shared<Texture>(width_, height_, ToRgba());
    t->repeat = false;
    return t;
}

}  // namespace eng
