#include "content/scenes/TrackPicture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/scenes/RaceData.h"
#include "content/tracks/TrackBuilder.h"

namespace content {

using eng::Color;
using eng::Vec2;

namespace {

// In pixels of a picture 150 high; a bigger one scales them up.
constexpr float kBaseHeight = 150;
constexpr float kMargin = 8;          // ground around the track's widest point
constexpr float kMinHalfRoad = 4.0f;  // a long track still shows a road, not a hairline
constexpr float kEdgeLine = 1.2f;     // white at each road edge
constexpr float kChequerLine = 3.0f;  // along the road each side of a chequered line
constexpr float kChequerSquare = 2.0f;
constexpr float kStrokeStep = 1.0f;  // pixels between the centre-line points drawn

Color Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

Color Shade(const Color& c, float f) {
    return Color(std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), 1);
}

// Distance from p to the segment a-b, and where along it (0..1) the nearest point lies.
std::pair<float, float> SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0;
    const Vec2 d = p - (a + ab * t);
    return {std::sqrt(d.x * d.x + d.y * d.y), t};
}

// How the picture sees the track from above: world x to the right, z up the picture, scaled to
// fit with the road's width and the free-roam ground.
struct Framing {
    Vec2 lo, offset;
    float scale = 1;
    Vec2 arenaCentre;
    float arenaHalf = 0;
    Vec2 ToPixels(const eng::Vec3& p) const { return (Vec2(p.x, p.z) - lo) * scale + offset; }
};

Framing FrameTrack(const TrackLayout& layout, const std::vector<DensePoint>& line, int w, int h,
                   float margin) {
    Vec2 lo(1e30f), hi(-1e30f);
    float widest = 0;
    for (const DensePoint& d : line) {
        lo = glm::min(lo, Vec2(d.p.x, d.p.z));
        hi = glm::max(hi, Vec2(d.p.x, d.p.z));
        widest = std::max(widest, d.width);
    }
    // The free-roam ground is a square around the middle of the centre line, as the track builds it.
    Framing f;
    f.arenaCentre = (lo + hi) * 0.5f;
    f.arenaHalf = layout.arenaSize * 0.5f;
    const float reach = widest * 0.5f + layout.shoulder;
    lo -= Vec2(reach);
    hi += Vec2(reach);
    if (f.arenaHalf > 0) {
        lo = glm::min(lo, f.arenaCentre - Vec2(f.arenaHalf));
        hi = glm::max(hi, f.arenaCentre + Vec2(f.arenaHalf));
    }
    const Vec2 span = glm::max(hi - lo, Vec2(1.0f));
    f.scale = std::min((static_cast<float>(w) - 2 * margin) / span.x,
                       (static_cast<float>(h) - 2 * margin) / span.y);
    f.offset = (Vec2(static_cast<float>(w), static_cast<float>(h)) - span * f.scale) * 0.5f;
    f.lo = lo;
    return f;
}

// How far inside the road each pixel lies (negative: outside), the best over every segment.
std::vector<float> RoadDepth(const TrackLayout& layout, const std::vector<DensePoint>& line, const Framing& f,
                             int w, int h, float minHalfRoad, float edgeLine) {
    std::vector<float> inside(static_cast<size_t>(w) * static_cast<size_t>(h), -1e30f);
    // The dense line has points every metre or so, many to a pixel: a pixel apart is enough.
    struct Stroke {
        Vec2 at;
        float half;  // road half-width, pixels
    };
    std::vector<Stroke> strokes;
    for (size_t i = 0; i < line.size(); ++i) {
        const Stroke next{f.ToPixels(line[i].p), std::max(line[i].width * 0.5f * f.scale, minHalfRoad)};
        if (strokes.empty() || i + 1 == line.size() ||
            glm::distance(strokes.back().at, next.at) >= kStrokeStep)
            strokes.push_back(next);
    }
    if (layout.closed) strokes.push_back(strokes.front());
    for (size_t s = 0; s + 1 < strokes.size(); ++s) {
        const Vec2 pa = strokes[s].at, pb = strokes[s + 1].at;
        const float halfA = strokes[s].half, halfB = strokes[s + 1].half;
        const float reachPx = std::max(halfA, halfB) + edgeLine + 1;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(pa.x, pb.x) - reachPx)));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(pa.x, pb.x) + reachPx)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(pa.y, pb.y) - reachPx)));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(pa.y, pb.y) + reachPx)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const auto [d, t] =
                    SegmentDistance(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), pa, pb);
                float& best =
                    inside[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                best = std::max(best, halfA + (halfB - halfA) * t - d);
            }
    }
    return inside;
}

struct Chequer {
    Vec2 at, forward;
    float halfRoad;  // only across this stretch, not where the track passes the line elsewhere
};

// Chequered lines across the road: the start where the grid stands, and the finish of an open
// road (a loop's finish sits just behind its start).
std::vector<Chequer> Chequers(const TrackLayout& layout, const std::vector<DensePoint>& line,
                              const Framing& f, float minHalfRoad) {
    float length = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) length += eng::math::Distance(line[i].p, line[i + 1].p);
    auto chequerAt = [&](float distance) {
        float travelled = 0;
        size_t i = 0;
        for (; i + 1 < line.size(); ++i) {
            const float step = eng::math::Distance(line[i].p, line[i + 1].p);
            if (travelled + step >= distance) break;
            travelled += step;
        }
        const Vec2 at = f.ToPixels(line[i].p);
        const Vec2 ahead =
            i + 1 < line.size() ? f.ToPixels(line[i + 1].p) - at : at - f.ToPixels(line[i - 1].p);
        const float aheadLength = glm::length(ahead);
        return Chequer{at, aheadLength > 0 ? ahead / aheadLength : Vec2(0, 1),
                       std::max(line[i].width * 0.5f * f.scale, minHalfRoad) + 1};
    };
    std::vector<Chequer> chequers{chequerAt(layout.spawnAt)};
    if (!layout.closed)
        chequers.push_back(chequerAt(layout.finishAt >= 0 ? layout.finishAt
                                                          : length - std::min(layout.runOff, length * 0.5f)));
    return chequers;
}

}  // namespace

std::shared_ptr<eng::Texture> DrawTrackPicture(const TrackLayout& layout, const TrackPalette& palette,
                                               TrackPictureSize size) {
    const int w = std::max(size.width, 1), h = std::max(size.height, 1);
    const float grow = std::max(1.0f, static_cast<float>(std::min(w, h)) / kBaseHeight);
    const float margin = std::min(kMargin * grow, static_cast<float>(std::min(w, h)) * 0.25f);
    const float minHalfRoad = kMinHalfRoad * grow, edgeLine = kEdgeLine * grow;
    const float chequerLine = kChequerLine * grow, chequerSquare = kChequerSquare * grow;
    const Color ground = Shade(palette.grass, 0.8f);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    auto put = [&](int x, int y, const Color& c) {
        uint8_t* px = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        px[0] = static_cast<uint8_t>(std::lround(c.r * 255));
        px[1] = static_cast<uint8_t>(std::lround(c.g * 255));
        px[2] = static_cast<uint8_t>(std::lround(c.b * 255));
        px[3] = 255;
    };
    const std::vector<DensePoint> line =
        layout.points.size() >= 2 ? Densify(layout) : std::vector<DensePoint>{};
    if (line.empty()) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(x, y, ground);
        return std::make_shared<eng::Texture>(w, h, std::move(rgba));
    }

    const Framing f = FrameTrack(layout, line, w, h, margin);
    const std::vector<float> inside = RoadDepth(layout, line, f, w, h, minHalfRoad, edgeLine);
    const std::vector<Chequer> chequers = Chequers(layout, line, f, minHalfRoad);
    const Color arena = Shade(palette.grass, 1.05f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            Color c = ground;
            if (f.arenaHalf > 0) {
                const Vec2 world = (p - f.offset) / f.scale + f.lo - f.arenaCentre;
                if (std::fabs(world.x) <= f.arenaHalf && std::fabs(world.y) <= f.arenaHalf) c = arena;
            }
            const float in = inside[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            // Edge line from the outside in, then the road; half a pixel of blend each way.
            c = Mix(c, Color(1, 1, 1, 1), in + 0.5f);
            Color road = Shade(palette.road, 1.1f);
            for (const Chequer& q : chequers) {
                const Vec2 rel = p - q.at;
                const float along = glm::dot(rel, q.forward);
                const float across = rel.x * -q.forward.y + rel.y * q.forward.x;
                if (std::fabs(along) > chequerLine || std::fabs(across) > q.halfRoad) continue;
                const int square = static_cast<int>(std::floor(across / chequerSquare)) +
                                   static_cast<int>(std::floor((along + chequerLine) / chequerSquare));
                road = square % 2 == 0 ? Color(1, 1, 1, 1) : Color(0.05f, 0.05f, 0.05f, 1);
            }
            c = Mix(c, road, in - edgeLine + 0.5f);
            put(x, y, c);
        }
    auto texture = std::make_shared<eng::Texture>(w, h, std::move(rgba));
    texture->repeat = false;
    return texture;
}

namespace {
const RaceData& LevelData(int level) {
    // The game reads every layout at start-up; this is the same checked copy.
    const RaceData& data = LoadRaceData();
    if (level < 0 || static_cast<size_t>(level) >= data.layouts.size())
        throw std::out_of_range("LevelPicture: there is no level " + std::to_string(level));
    return data;
}
}  // namespace

TrackPalette LevelPalette(int level, int environment) {
    const RaceData& data = LevelData(level);
    const Theme& theme = data.themes.For(data.layouts[static_cast<size_t>(level)].file);
    TrackPalette p = PaletteFor(environment == 1 ? 1 : 2);
    p.grass = theme.groundColor;
    if (environment != 1) {
        // The ground as the dusk light shows it beside the day's: sun and sky together.
        const ThemeLight &day = theme.day, &dusk = theme.dusk;
        auto lit = [](const ThemeLight& l) {
            return Color(0.6f * l.sun.r + 0.4f * l.ambient.r, 0.6f * l.sun.g + 0.4f * l.ambient.g,
                         0.6f * l.sun.b + 0.4f * l.ambient.b, 1);
        };
        const Color a = lit(day), b = lit(dusk);
        const Color& g = theme.groundColor;
        p.grass = Color(std::min(g.r * b.r / std::max(a.r, 0.01f), 1.0f) * 0.85f,
                        std::min(g.g * b.g / std::max(a.g, 0.01f), 1.0f) * 0.85f,
                        std::min(g.b * b.b / std::max(a.b, 0.01f), 1.0f) * 0.85f, 1);
    }
    return p;
}

std::shared_ptr<eng::Texture> LevelPicture(int level, int environment, TrackPictureSize size) {
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int, int>, std::shared_ptr<eng::Texture>> pictures;
    const int palette = environment == 1 ? 1 : 2;  // every other environment looks like the second
    const RaceData& data = LevelData(level);
    std::lock_guard lock(mutex);
    auto& picture = pictures[{level, palette, size.width, size.height}];
    if (!picture)
        picture =
            DrawTrackPicture(data.layouts[static_cast<size_t>(level)], LevelPalette(level, palette), size);
    return picture;
}

}  // namespace content
