/*
 * Plans the land round a track as plain data, then turns that plan into scene objects. PlanScenery
 * indexes the road in a TrackCorridor, Terrain derives heights from it, and Ground meshes them on
 * a stretched grid. Only then are stands, banners and props placed, since they are set by the
 * height of the drawn ground and kept off the road. BuildScenery bakes light into vertex colours,
 * cuts the meshes into pieces and adds renderers without colliders. Placement draws from one
 * random stream in a fixed order, so an extra draw shifts whatever comes after it.
 */
#include "content/tracks/Scenery.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/models/Paint.h"
#include "content/models/Props.h"
#include "content/models/Shapes.h"
#include "content/models/Textures.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using eng::Color;
using eng::Vec3;
namespace m = eng::math;

namespace {

constexpr float kWallThickness = 0.6f;  // as the track builder makes them
constexpr float kNearStep = 10;         // the ground grid's spacing within kNearReach of the track
constexpr float kNearReach = 160;
constexpr float kHorizonBeyond = 650;  // the far ring, this far beyond the track's extent
constexpr float kGroundBeyond = 1400;  // the ground runs on under and past the ring
constexpr float kBlend = 70;           // the ground leaves the track's height over this much

// Also works with a above b, and then falls as x grows: from 1.2 down to 0.2, an x of 0.7 gives
// 0.5 and anything below 0.2 gives 1. The two must differ, or it divides by zero.
float Smoothstep(float a, float b, float x) {
    const float t = m::Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Half the footprint of each kind, so a prop keeps its canopy off the walls.
float Reach(const std::string& kind) {
    // Radii at scale 1, which the caller multiplies by the prop's scale. A kind not listed here
    // gets the small radius at the end, so a new wide prop needs its own line.
    if (kind == "building") return 7.5f;
    if (kind == "boulder") return 4.5f;
    if (kind == "palm") return 3.0f;
    if (kind == "broadleaf") return 2.6f;
    if (kind == "pine" || kind == "snowpine") return 2.2f;
    if (kind == "lamp") return 1.4f;
    return 1.2f;
}

// Grid lines along one axis: close together near the track, ever wider out to the horizon.
std::vector<float> Axis(float lo, float hi) {
    // The lines must come out in strictly rising order: GroundAt finds its cell by binary search
    // and divides by the gaps between them.
    std::vector<float> out;
    const float nearLo = lo - kNearReach, nearHi = hi + kNearReach;
    // A few hundred lines at most, however long the road.
    const float nearStep = std::max(kNearStep, (nearHi - nearLo) / 300.0f);
    // The near zone is the road's extent plus 160 on both sides. At 3000 across, 300 steps of 10
    // just fit; at 6000 the step grows to 20.
    float step = nearStep;
    std::vector<float> before;
    // Walks outward from the near zone with gaps of 10, 16, 25.6 and so on, and therefore collects
    // the lines backwards. The first one is nearLo itself, which is why the even lines further
    // down start at i = 1.
    for (float x = nearLo; x > lo - kGroundBeyond - kHorizonBeyond; x -= step, step *= 1.6f)
        before.push_back(x);
    for (auto it = before.rbegin(); it != before.rend(); ++it) out.push_back(*it);
    // Rounded up, so the even spacing stays at or below nearStep and the last line falls on
    // nearHi.
    const int n = std::max(1, static_cast<int>(std::ceil((nearHi - nearLo) / nearStep)));
    for (int i = 1; i <= n; ++i)
        out.push_back(nearLo + (nearHi - nearLo) * static_cast<float>(i) / static_cast<float>(n));
    step = nearStep * 1.6f;
    // Stops before passing the limit rather than landing on it: with a step of 10 the last line
    // lies about 1966 beyond hi, where the limit is 2050.
    for (float x = nearHi + step; x < hi + kGroundBeyond + kHorizonBeyond; step *= 1.6f, x += step)
        out.push_back(x);
    return out;
}

// Gives the wanted height of the land at any x and z. It refers to the corridor and theme without
// owning them, and PlanScenery fills it by position, so the order of the fields matters.
struct Terrain {
    const TrackCorridor& corridor;
    const Theme& theme;
    float meanY = 0, waterLevel = 0;
    bool arena = false;
    eng::Vec3 arenaMin{0.0f}, arenaMax{0.0f};

    float Height(float x, float z) const {
        const Vec3 p(x, 0, z);
        // Tested before the road, so that inside the arena the land sinks 3 below the arena's
        // lowest point and cannot show through its floor.
        if (arena && x > arenaMin.x && x < arenaMax.x && z > arenaMin.z && z < arenaMax.z)
            return arenaMin.y - 3;
        float nearY = meanY;
        // Under the road and its walls, a little below the lowest road there.
        if (corridor.LowestRoad(p, &nearY)) return nearY - 0.5f;
        // Capped at kBlend. With no road that near, nearY keeps its mean value, but the blend
        // below is then wholly `far` and does not use it.
        const float clear = corridor.Clearance(p, kBlend, &nearY);
        const float rolling = theme.relief * (models::Fbm(x / 170 + 31, z / 170 - 17, 4, 7) - 0.45f) * 2.2f;
        float lake = 0;
        // Lakes keep a dry bank of a few tens of metres along the track.
        if (theme.water)
            lake = Smoothstep(0.42f, 0.62f, models::Noise(x / 240 + 3, z / 240 + 9, 11)) *
                   (theme.relief + 9) * Smoothstep(15, 45, clear);
        const float far = meanY - 0.4f + rolling - lake;
        // Up to 3 from the corridor the land stays 0.3 below the road's height, and from 70 on it
        // is free. Halfway, at 36.5, it is the average of the two.
        return m::Lerp(nearY - 0.3f, far, Smoothstep(3, kBlend, clear));
    }
};

Color Mix(const Color& a, const Color& b, float t) {
    return Color(m::Lerp(a.r, b.r, t), m::Lerp(a.g, b.g, t), m::Lerp(a.b, b.b, t), 1);
}

// Heights are worked out for the whole grid first, because each normal needs its neighbours.
// Vertices go row by row, index j * w + i, and GroundAt reads them back by the same rule.
MeshData Ground(const Terrain& t, const std::vector<float>& xs, const std::vector<float>& zs) {
    MeshData md;
    const Color shore(0.82f, 0.76f, 0.58f);
    const size_t w = xs.size();
    std::vector<float> h(xs.size() * zs.size());
    for (size_t j = 0; j < zs.size(); ++j)
        for (size_t i = 0; i < w; ++i) h[j * w + i] = t.Height(xs[i], zs[j]);
    // Indices past the far edge are clamped here and those before the near edge by i0 and j0
    // below, so a border vertex takes its slope from one side only.
    auto at = [&](size_t i, size_t j) { return h[std::min(j, zs.size() - 1) * w + std::min(i, w - 1)]; };
    for (size_t j = 0; j < zs.size(); ++j)
        for (size_t i = 0; i < w; ++i) {
            const float y = at(i, j);
            const size_t i0 = i > 0 ? i - 1 : i, j0 = j > 0 ? j - 1 : j;
            const Vec3 dx(xs[std::min(i + 1, w - 1)] - xs[i0], at(i + 1, j) - at(i0, j), 0);
            const Vec3 dz(0, at(i, j + 1) - at(i, j0), zs[std::min(j + 1, zs.size() - 1)] - zs[j0]);
            md.vertices.push_back({xs[i], y, zs[j]});
            // The order matters: z cross x points up, the reverse would light the ground from
            // below.
            md.normals.push_back(m::Normalized(m::Cross(dz, dx)));
            md.uvs.push_back({xs[i] / models::kGrassTileSize, zs[j] / models::kGrassTileSize});
            // Broad patches over the texture's own two scales of grain.
            Color c =
                models::Scaled(t.theme.groundColor, 0.84f + 0.3f * models::Fbm(xs[i] / 55, zs[j] / 55, 3, 5));
            // The limits are given high to low, so the shore colour fades in as the ground sinks:
            // none at 1.2 above the water, full from 0.2 above it downwards.
            if (t.theme.water) c = Mix(c, shore, Smoothstep(t.waterLevel + 1.2f, t.waterLevel + 0.2f, y));
            md.colors.push_back(c);
        }
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < w; ++i) {
            const auto a = static_cast<uint32_t>(j * w + i), b = a + 1, c = a + static_cast<uint32_t>(w),
                       d = c + 1;
            // Cuts the cell along the diagonal from b to c. GroundAt assumes this same cut, so
            // change them together or props will float or sink on slopes.
            md.indices.insert(md.indices.end(), {a, c, b, b, c, d});
        }
    return md;
}

// Height of the drawn ground (its triangles, as Ground splits each cell) under a point.
float GroundAt(const MeshData& ground, const std::vector<float>& xs, const std::vector<float>& zs, float x,
               float z) {
    // The last line at or before x starts the cell. The clamp keeps i + 1 valid, which takes at
    // least two lines, and a point outside the grid gets the height at its edge.
    const size_t i = static_cast<size_t>(
        std::clamp<std::ptrdiff_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin() - 1, 0,
                                   static_cast<std::ptrdiff_t>(xs.size()) - 2));
    const size_t j = static_cast<size_t>(
        std::clamp<std::ptrdiff_t>(std::upper_bound(zs.begin(), zs.end(), z) - zs.begin() - 1, 0,
                                   static_cast<std::ptrdiff_t>(zs.size()) - 2));
    const size_t w = xs.size();
    const float fx = m::Clamp01((x - xs[i]) / (xs[i + 1] - xs[i])),
                fz = m::Clamp01((z - zs[j]) / (zs[j + 1] - zs[j]));
    // Corners as in Ground: a, b on the near row, c, d on the far one. With a = 2, b = 4, c = 6,
    // fx = 0.25 and fz = 0.5 the point lies in the first triangle, at 2 + 0.5 + 2 = 4.5.
    const float a = ground.vertices[j * w + i].y, b = ground.vertices[j * w + i + 1].y,
                c = ground.vertices[(j + 1) * w + i].y, d = ground.vertices[(j + 1) * w + i + 1].y;
    // The cell's two triangles meet on the diagonal from b to c.
    if (fx + fz <= 1) return a + (b - a) * fx + (c - a) * fz;
    return d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
}

MeshData Horizon(const Theme& theme, const Vec3& centre, float radius, float baseY) {
    MeshData md;
    const Color base = theme.horizonColor;
    if (theme.horizon == "skyline") {
        ShapeBuilder b;
        // A fixed seed, so the skyline has the same sequence of buildings for every track.
        eng::Random rnd(91);
        for (float az = 0; az < 360; az += rnd.Range(3.0f, 7.0f)) {
            const float a = az * m::kDeg2Rad, r = radius * rnd.Range(0.95f, 1.1f);
            const float w = rnd.Range(25.0f, 60.0f), h = rnd.Range(40.0f, 190.0f);
            // Adding baseY - centre.y cancels the centre's own height. A building 100 high is
            // centred 46 above baseY and so runs from 4 below it to 96 above, leaving no gap at
            // its foot.
            const Vec3 p = centre + Vec3(std::sin(a) * r, baseY - centre.y + h * 0.5f - 4, std::cos(a) * r);
            b.Box(Place{p, m::Euler(0, az, 0), Vec3(1.0f)}, {w, h, w * 0.8f},
                  models::Scaled(base, rnd.Range(0.8f, 1.1f)));
        }
        return b.data();
    }
    // Two bands of relief, the farther one paler with distance.
    struct Band {
        float radius, height, roughness, pale;
    };
    // These values serve for any horizon name not matched below.
    float height = 90, rough = 2.5f;
    if (theme.horizon == "mountains") height = 260, rough = 5;
    if (theme.horizon == "peaks") height = 330, rough = 6;
    if (theme.horizon == "dunes") height = 45, rough = 4;
    const bool snowy = theme.horizon == "mountains" || theme.horizon == "peaks";
    const Band bands[2] = {{radius * 1.45f, height * 1.35f, rough * 0.8f, 0.35f},
                           {radius, height, rough, 0.0f}};
    const int segments = 160;
    uint32_t seed = 41;
    for (const Band& band : bands) {
        const auto first = static_cast<uint32_t>(md.vertices.size());
        const float rows[4] = {0.0f, 0.45f, 0.78f, 1.0f};
        // One column more than there are segments: the last repeats the first, so the ring closes
        // without indices that wrap round.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * m::kPi * static_cast<float>(s) / segments;
            // The noise is read along a circle, so the heights meet where the ring closes. A
            // larger roughness means a larger circle, and more hills on the way round.
            const float nx = std::cos(a) * band.roughness + 10, nz = std::sin(a) * band.roughness + 10;
            float n = models::Fbm(nx, nz, 5, seed);
            // Folds the noise about its middle: 0.5 becomes a crest at 1, while 0 and 1 both
            // become 0.
            if (snowy) n = 1 - std::fabs(2 * n - 1);  // ridges
            const float top = band.height * (0.25f + 0.75f * n);
            for (float row : rows) {
                const float y = baseY - 6 + top * row;
                md.vertices.push_back(
                    centre + Vec3(std::sin(a) * band.radius, y - centre.y, std::cos(a) * band.radius));
                md.normals.push_back(m::Normalized(Vec3(-std::sin(a), 0.3f, -std::cos(a))));
                md.uvs.push_back({0, 0});
                Color c = models::Scaled(base, 0.7f + 0.35f * row);
                // Snow lies on the upper two rows of columns above 0.55 of the band's height,
                // which means n above 0.4, since 0.25 + 0.75 * 0.4 = 0.55. Comparing rows exactly
                // works because they come from the same constants.
                if (snowy && row >= 0.78f && top > band.height * 0.55f)
                    c = Mix(c, Color(0.94f, 0.95f, 1.0f), row == 1.0f ? 0.9f : 0.4f);
                md.colors.push_back(Mix(c, Color(0.8f, 0.85f, 0.92f), band.pale));
            }
        }
        for (int s = 0; s < segments; ++s)
            for (uint32_t r = 0; r < 3; ++r) {
                // Each column has four vertices, so a + 4 is the same row in the next column.
                // `first` skips the band already in the mesh.
                const uint32_t a = first + static_cast<uint32_t>(s) * 4 + r, b = a + 1, c = a + 4, d = c + 1;
                md.indices.insert(md.indices.end(), {a, b, c, b, d, c});
            }
        seed += 17;
    }
    return md;
}

// Footprints placed so far, in a grid of cells, so a long road's thousands of props each look at
// their neighbours only.
class Occupied {
public:
    void Add(const Vec3& p, float radius) {
        cells_[Key(p.x, p.z)].push_back({p, radius});
        widest_ = std::max(widest_, radius);
    }
    bool Overlaps(const Vec3& p, float radius) const {
        // A footprint is filed only under the cell of its centre, so the search has to allow for
        // the widest one so far. A radius of 5 against a widest of 18.7 gives 23.7 / 16, rounded
        // up to 2 cells each way.
        const int reach = static_cast<int>(std::ceil((radius + widest_) / kCell));
        const auto [cx, cz] = Cell(p.x, p.z);
        for (int z = cz - reach; z <= cz + reach; ++z)
            for (int x = cx - reach; x <= cx + reach; ++x) {
                auto it = cells_.find(Pack(x, z));
                if (it == cells_.end()) continue;
                // Compared on the ground plane, heights ignored; footprints that just touch do not
                // overlap.
                for (const auto& [q, r] : it->second)
                    if (std::hypot(p.x - q.x, p.z - q.z) < r + radius) return true;
            }
        return false;
    }

private:
    static constexpr float kCell = 16;
    static std::pair<int, int> Cell(float x, float z) {
        // Rounded down rather than towards zero, or the cells on both sides of 0 would merge: x =
        // -1 belongs to cell -1.
        return {static_cast<int>(std::floor(x / kCell)), static_cast<int>(std::floor(z / kCell))};
    }
    // z goes through uint32_t so that the sign bits of a negative one do not spill into the half
    // that holds x.
    static int64_t Pack(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
    static int64_t Key(float x, float z) {
        const auto [cx, cz] = Cell(x, z);
        return Pack(cx, cz);
    }
    std::map<int64_t, std::vector<std::pair<Vec3, float>>> cells_;
    float widest_ = 0;
};

// Weights need not add up to 1: with two kinds of 3 and 1, a roll up to 0.75 gives the first. The
// list must not be empty. The last kind catches a roll that rounding leaves just above the final
// sum.
std::string PickKind(const Theme& theme, float roll) {
    float total = 0;
    for (const auto& [kind, weight] : theme.props) total += weight;
    float acc = 0;
    for (const auto& [kind, weight] : theme.props) {
        acc += weight / total;
        if (roll <= acc) return kind;
    }
    return theme.props.back().first;
}

}  // namespace

float SceneryPlan::GroundAt(float x, float z) const {
    // Qualified, because the member of the same name hides the free function.
    return content::GroundAt(ground, gridX, gridZ, x, z);
}

// Keeps a reference to the geometry, which must outlive the corridor and have at least one sample.
TrackCorridor::TrackCorridor(const TrackGeometry& g, float margin) : g_(g), margin_(margin) {
    Vec3 lo = g.samples.front().center, hi = lo;
    float widest = 0;
    for (const TrackSample& s : g.samples) {
        lo = glm::min(lo, s.center);
        hi = glm::max(hi, s.center);
        widest = std::max(widest, s.width);
    }
    // At least one cell of padding on each side keeps the offsets of the samples positive, so the
    // plain casts below round down and stay within the grid.
    const float pad = widest * 0.5f + margin + kCell;
    x0_ = lo.x - pad;
    z0_ = lo.z - pad;
    cols_ = static_cast<int>((hi.x + pad - x0_) / kCell) + 1;
    rows_ = static_cast<int>((hi.z + pad - z0_) / kCell) + 1;
    cells_.resize(static_cast<size_t>(cols_) * static_cast<size_t>(rows_));
    for (size_t i = 0; i < g.samples.size(); ++i) {
        const int cx = static_cast<int>((g.samples[i].center.x - x0_) / kCell);
        const int cz = static_cast<int>((g.samples[i].center.z - z0_) / kCell);
        cells_[static_cast<size_t>(cz) * static_cast<size_t>(cols_) + static_cast<size_t>(cx)].push_back(
            static_cast<uint32_t>(i));
    }
}

namespace {
// The road's plane through a sample, at a point's x and z.
float RoadHeight(const TrackSample& s, const Vec3& p) {
    // On a nearly upright surface the division below would blow the height up, so the centre's
    // height stands in.
    if (s.up.y < 0.2f) return s.center.y;
    // With an up vector of (0.6, 0.8, 0), a point 4 along x from the centre lies 0.6 * 4 / 0.8 = 3
    // lower.
    return s.center.y - (s.up.x * (p.x - s.center.x) + s.up.z * (p.z - s.center.z)) / s.up.y;
}
}  // namespace

// Hands `visit` the samples in the cells round p, each with its flat distance beyond the
// corridor's side, negative inside: 20 away from a road 12 wide with a margin of 3 gives 11. Whole
// cells are visited, so some samples lie beyond `far` and callers compare for themselves.
template <class Visit>
void TrackCorridor::ForNear(const Vec3& p, float far, Visit visit) const {
    const float widest = 40;  // a road is never this wide: it only sizes the search
    const int reach = static_cast<int>(std::ceil((far + widest * 0.5f + margin_) / kCell));
    const int cx = static_cast<int>(std::floor((p.x - x0_) / kCell));
    const int cz = static_cast<int>(std::floor((p.z - z0_) / kCell));
    for (int z = std::max(0, cz - reach); z <= std::min(rows_ - 1, cz + reach); ++z)
        for (int x = std::max(0, cx - reach); x <= std::min(cols_ - 1, cx + reach); ++x)
            for (uint32_t i :
                 cells_[static_cast<size_t>(z) * static_cast<size_t>(cols_) + static_cast<size_t>(x)]) {
                const TrackSample& s = g_.samples[i];
                visit(s, std::hypot(p.x - s.center.x, p.z - s.center.z) - s.width * 0.5f - margin_);
            }
}

// Returns at most `far`. When no sample is closer than that, *height is left untouched, so callers
// must set it beforehand.
float TrackCorridor::Clearance(const Vec3& p, float far, float* height) const {
    float best = far;
    const TrackSample* nearest = nullptr;
    ForNear(p, far, [&](const TrackSample& s, float d) {
        if (d < best) {
            best = d;
            nearest = &s;
        }
    });
    if (height && nearest) *height = RoadHeight(*nearest, p);
    return best;
}

bool TrackCorridor::LowestRoad(const Vec3& p, float* height) const {
    bool inside = false;
    ForNear(p, 0, [&](const TrackSample& s, float d) {
        if (d >= 0) return;
        const float y = RoadHeight(s, p);
        // Where stretches cross, the lowest wins, so the ground stays under them all. The first
        // hit overwrites whatever *height held. Unlike in Clearance, the pointer must not be null.
        if (!inside || y < *height) *height = y;
        inside = true;
    });
    return inside;
}

SceneryPlan PlanScenery(const TrackLayout& layout, const TrackGeometry& g, const Theme& theme,
                        float density) {
    SceneryPlan plan;
    const float margin = g.edge + (layout.walls ? kWallThickness : 1.5f);
    const TrackCorridor corridor(g, margin);
    // The lowest the road's corridor reaches (a banked turn's inner wall), for the water.
    float meanY = 0, minY = g.samples.front().center.y;
    for (const TrackSample& s : g.samples) {
        meanY += s.center.y;
        // Looks 4 past the corridor on both sides, since the inner side of a banked turn lies
        // below its centre line.
        for (float side : {-1.0f, 1.0f})
            minY = std::min(minY, (s.center + s.right * side * (s.width * 0.5f + margin + 4)).y);
    }
    meanY /= static_cast<float>(g.samples.size());
    // The water stands 1 below the lowest point found, so it cannot flood the road.
    Terrain terrain{corridor, theme, meanY, minY - 1.0f};
    if (!g.arena.vertices.empty()) {
        terrain.arena = true;
        terrain.arenaMin = terrain.arenaMax = g.arena.vertices.front();
        for (const Vec3& v : g.arena.vertices) {
            terrain.arenaMin = glm::min(terrain.arenaMin, v);
            terrain.arenaMax = glm::max(terrain.arenaMax, v);
        }
        // The fence stands on the arena's edge.
        terrain.arenaMin -= Vec3(2, 0, 2);
        terrain.arenaMax += Vec3(2, 0, 2);
    }
    plan.water = theme.water;
    plan.waterLevel = terrain.waterLevel;

    const std::vector<float> xs = Axis(g.boundsMin.x, g.boundsMax.x), zs = Axis(g.boundsMin.z, g.boundsMax.z);
    plan.ground = Ground(terrain, xs, zs);
    plan.extentMin = Vec3(xs.front(), minY - 20, zs.front());
    plan.extentMax = Vec3(xs.back(), minY + 20, zs.back());
    const Vec3 centre = (g.boundsMin + g.boundsMax) * 0.5f;
    const float extent = std::max(g.boundsMax.x - g.boundsMin.x, g.boundsMax.z - g.boundsMin.z) * 0.5f;
    // For bounds of 800 by 400 the ring's radius is 400 + 650 = 1050.
    plan.horizon = Horizon(theme, centre, extent + kHorizonBeyond, meanY);

    // The grid lines have to be in the plan before groundAt is first called, because it reads them
    // from there.
    plan.gridX = xs;
    plan.gridZ = zs;
    auto groundAt = [&](float x, float z) { return plan.GroundAt(x, z); };
    auto inArena = [&](const Vec3& p, float pad) {
        return terrain.arena && p.x > terrain.arenaMin.x - pad && p.x < terrain.arenaMax.x + pad &&
               p.z > terrain.arenaMin.z - pad && p.z < terrain.arenaMax.z + pad;
    };
    // Room for a footprint of `reach` round p: off every stretch of road, off the arena, dry, and
    // clear of what stands there already.
    Occupied taken;
    auto fits = [&](const Vec3& p, float reach) {
        // Clearance is asked to look just past what is needed, which keeps the search small: for a
        // reach of 2 it looks 4 out and requires 2.8.
        if (corridor.Clearance(p, reach + 2) < reach + 0.8f || inArena(p, reach + 1)) return false;
        if (plan.water && groundAt(p.x, p.z) < plan.waterLevel + 0.3f) return false;
        return !taken.Overlaps(p, reach);
    };

    eng::Random rnd(static_cast<uint64_t>(layout.propSeed) * 7919u + 101u);
    // Grandstands by the start, on whichever sides there is room; banners along the straight.
    if (theme.stands) {
        const float at = g.spawnDistance + 26;
        for (float side : {1.0f, -1.0f}) {
            SceneryPlan::Stand stand;
            stand.length = 34;
            const TrackSample s = g.SampleAt(at);
            const float off = s.width * 0.5f + margin + 2.5f;
            Pose pose = g.PoseAt(at, side * off);
            // Local +x away from the road: the seats rise from it.
            if (side < 0) pose.rotation = pose.rotation * m::Euler(0, 180, 0);
            bool room = true;
            // Tries both ends and the middle of the stand, at its front and 8 deep; one blocked
            // point drops the stand on that side.
            for (float along : {-0.5f, 0.0f, 0.5f})
                for (float depth : {0.5f, 8.0f}) {
                    const Vec3 p = pose.position + pose.rotation * Vec3(depth, 0, along * stand.length);
                    if (corridor.Clearance(p, 4) < 0.3f || inArena(p, 1)) room = false;
                }
            if (!room) continue;
            // The lower of the road's height and the ground's, so that no gap opens under the
            // stand where the land falls away.
            pose.position.y = std::min(pose.position.y, groundAt(pose.position.x, pose.position.z)) - 0.05f;
            stand.pose = pose;
            plan.stands.push_back(stand);
            // A circle of 18.7 round a point 4 behind the front, wider than the half length of 17.
            // Banners and props test against it.
            taken.Add(pose.position + pose.rotation * Vec3(4, 0, 0), stand.length * 0.55f);
        }
        for (float d = g.spawnDistance - 36; d < g.spawnDistance + 70; d += 9) {
            for (float side : {-1.0f, 1.0f}) {
                const TrackSample s = g.SampleAt(d);
                Pose pose = g.PoseAt(d, side * (s.width * 0.5f + margin + 0.9f));
                if (corridor.Clearance(pose.position, 3) < 0.4f || inArena(pose.position, 0.5f)) continue;
                if (taken.Overlaps(pose.position, 0)) continue;
                SceneryPlan::Placed b;
                b.kind = "banner";
                b.variant = static_cast<int>(plan.banners.size());
                b.position =
                    Vec3(pose.position.x, groundAt(pose.position.x, pose.position.z) - 0.1f, pose.position.z);
                // Only the yaw is taken over, so banners stand upright on a slope or a banked
                // turn; those on the left-hand value of `side` are turned to face the other way.
                b.yaw = m::ToEuler(pose.rotation).y + (side < 0 ? 180.0f : 0.0f);
                plan.banners.push_back(b);
            }
        }
    }

    // One prop of the theme's mix, at the place `where` gives for its footprint and a roll of the
    // dice (near for small rolls), when there is room.
    auto Scatter = [&](const auto& where) {
        // All the random draws come before the test for room, so a prop that is turned down uses
        // up as many as one that stands, and the draws after it do not shift.
        SceneryPlan::Placed p;
        p.kind = PickKind(theme, rnd.Value());
        p.variant = rnd.Range(0, 6);
        p.scale = rnd.Range(0.75f, 1.3f);
        p.yaw = rnd.Range(0.0f, 360.0f);
        const float reach = Reach(p.kind) * p.scale;
        const Vec3 at = where(reach, rnd.Value());
        if (!fits(at, reach)) return;
        p.position = Vec3(at.x, groundAt(at.x, at.z) - 0.15f, at.z);
        // Recorded at 0.7 of its reach, so neighbours may mingle a little: two props of reach 3
        // need 3 + 2.1 = 5.1 between them, not 6.
        taken.Add(p.position, reach * 0.7f);
        plan.props.push_back(std::move(p));
    };
    if (!theme.props.empty() && theme.density > 0 && density > 0) {
        // Two layers: a close one lining the walls and a sparse one out on the land.
        // However long the road, a few thousand in all.
        constexpr float kMostPerLayer = 3000;
        // Two sides share the limit, hence the factor 2: a 45,000 m road gets a spacing of at
        // least 30, which makes about 1500 props a side.
        const float least = 2 * g.length / kMostPerLayer;
        const struct {
            float spacing, nearest, spread;
        } layers[2] = {{std::max(least, 10.0f / (theme.density * density)), 1.5f, 22.0f},
                       {std::max(least, 24.0f / (theme.density * density)), 25.0f, 110.0f}};
        for (const auto& layer : layers)
            for (float side : {-1.0f, 1.0f})
                for (float d = rnd.Range(0.0f, layer.spacing); d < g.length;
                     d += layer.spacing * rnd.Range(0.6f, 1.4f)) {
                    const TrackSample s = g.SampleAt(d);
                    Scatter([&](float reach, float r) {
                        // Squaring the roll crowds props towards the road: 0.5 adds 5.5 of the
                        // near layer's 22. With a half width of 5, a margin of 3 and a reach of 2
                        // that makes 5 + 3 + 1.5 + 2 + 5.5 = 17.
                        const float off =
                            s.width * 0.5f + margin + layer.nearest + reach + layer.spread * r * r;
                        return g.PoseAt(d, side * off).position;
                    });
                }
        // Round a free-roam arena the road runs inside, the land starts at its fence.
        if (terrain.arena) {
            const Vec3 lo = terrain.arenaMin, hi = terrain.arenaMax;
            const float spacing = std::max(2.0f, 10.0f / (theme.density * density));
            // The edges must run in this order round the arena: `out` is a quarter turn of the
            // direction, and for the first edge, along +x, it points to -z. Reversed, it would
            // point inwards.
            const float edges[4][4] = {{lo.x, lo.z, hi.x, lo.z},
                                       {hi.x, lo.z, hi.x, hi.z},
                                       {hi.x, hi.z, lo.x, hi.z},
                                       {lo.x, hi.z, lo.x, lo.z}};
            for (const auto& e : edges) {
                const Vec3 a(e[0], 0, e[1]), b(e[2], 0, e[3]);
                const float len = m::Distance(a, b);
                const Vec3 along = (b - a) / len, out(along.z, 0, -along.x);  // away from the middle
                for (float d = rnd.Range(0.0f, spacing); d < len; d += spacing * rnd.Range(0.6f, 1.4f)) {
                    // Starting at 3 + reach from the edge already satisfies the arena test in
                    // `fits`, which asks for reach + 1.
                    Scatter(
                        [&](float reach, float r) { return a + along * d + out * (3 + reach + 40 * r * r); });
                }
            }
        }
    }
    return plan;
}

namespace {

// Vertex colours hold half the light, the material's colour doubles it: a lit face can be brighter
// than its paint, which a colour byte alone cannot hold.
constexpr float kBakedScale = 0.5f;

// Runs once per mesh, on final normals, since it overwrites the colours. A colour of 0.8 under
// ambient 0.5 and full sun of 1 is 1.2; it is stored as 0.6 and doubled again by the material.
void BakeLight(MeshData& md, const ThemeLight& l) {
    const Vec3 toSun = m::Normalized(l.ToSun());
    for (size_t i = 0; i < md.colors.size(); ++i) {
        const Vec3 n = i < md.normals.size() ? md.normals[i] : m::kUp;
        // A face looking up takes the sky's ambient, one looking down the ground's, and an upright
        // one the average.
        const Color ambient = Mix(l.groundAmbient, l.ambient, n.y * 0.5f + 0.5f);
        const float sun = std::max(m::Dot(n, toSun), 0.0f);
        Color& c = md.colors[i];
        c = Color(c.r * (ambient.r + l.sun.r * sun) * kBakedScale,
                  c.g * (ambient.g + l.sun.g * sun) * kBakedScale,
                  c.b * (ambient.b + l.sun.b * sun) * kBakedScale, c.a);
    }
}

std::shared_ptr<eng::Material> Baked(const char* name) {
    // The colour of 2 undoes kBakedScale, and together with `unlit` it tells BuildScenery's
    // `place` to bake the mesh.
    auto mat = eng::Material::Create(Color(1 / kBakedScale, 1 / kBakedScale, 1 / kBakedScale, 1), name);
    mat->unlit = true;
    return mat;
}

}  // namespace

void BuildScenery(eng::Engine& e, eng::Transform& parent, const SceneryPlan& plan, const Theme& theme,
                  const ThemeLight& light, bool propShadows) {
    eng::SceneObject& root = e.CreateObject("Scenery", &parent);
    // The mesh is taken by value, so baking changes a copy and the plan can be built again.
    auto place = [&](const char* name, MeshData md, const std::shared_ptr<eng::Material>& mat, bool shadows) {
        if (mat->unlit && mat->color.r > 1) BakeLight(md, light);
        // Pieces of a cell each, so the renderer merges and culls them by area.
        int n = 0;
        for (const MeshData& piece : SplitByCells(md, 64.0f)) {
            eng::SceneObject& o = e.CreateObject(std::string(name) + std::to_string(n++), &root.transform());
            auto& r = o.AddComponent<eng::MeshRenderer>(ToMesh(piece), mat);
            r.isStatic = true;
            r.castShadows = shadows ? eng::ShadowCasting::On : eng::ShadowCasting::Off;
        }
    };
    auto ground = Baked("Scenery ground");
    ground->drawOrder = 1;  // after the track and the props, which hide much of it
    ground->texture = models::GroundTexture(theme.ground);
    place("Ground", plan.ground, ground, false);
    auto horizon = eng::Material::Create(Color(1, 1, 1), "Scenery horizon");
    // Unlit but white, so `place` leaves its colours unbaked.
    horizon->unlit = true;
    horizon->drawOrder = 2;
    place("Horizon", plan.horizon, horizon, false);
    if (plan.water) {
        ShapeBuilder w;
        const Vec3 mid = (plan.extentMin + plan.extentMax) * 0.5f, size = plan.extentMax - plan.extentMin;
        // A slab 0.1 thick, centred 0.05 down so that its top is exactly at the water level.
        w.Box(At({mid.x, plan.waterLevel - 0.05f, mid.z}), {size.x, 0.1f, size.z}, theme.waterColor);
        auto water = eng::Material::Create(Color(1, 1, 1), "Scenery water");
        water->gloss = 0.6f;
        water->glossSharpness = 60;
        water->drawOrder = 1;
        place("Water", w.data(), water, false);
    }
    // Every prop in vertex colours under one material, so an area of them is one draw.
    MeshData props;
    std::map<std::string, MeshData> cache;
    const Color tint(1, 1, 1);
    for (const SceneryPlan::Placed& p : plan.props) {
        const std::string key = p.kind + std::to_string(p.variant);
        auto it = cache.find(key);
        // Each pair of kind and variant is modelled once, at the origin; the props then place
        // copies of it.
        if (it == cache.end()) it = cache.emplace(key, models::Prop(p.kind, p.variant, tint)).first;
        ShapeBuilder b;
        b.Mesh(it->second);
        MeshData placed = b.data();
        const eng::Quat r = m::Euler(0, p.yaw, 0);
        // Scale, then turn, then move. The normals are only turned, as a scale equal on all axes
        // does not change their direction.
        for (Vec3& v : placed.vertices) v = p.position + r * (v * p.scale);
        for (Vec3& n : placed.normals) n = r * n;
        props.Append(placed);
    }
    for (const SceneryPlan::Placed& b : plan.banners) {
        MeshData banner = models::Banner(b.variant);
        const eng::Quat r = m::Euler(0, b.yaw, 0);
        for (Vec3& v : banner.vertices) v = b.position + r * v;
        for (Vec3& n : banner.normals) n = r * n;
        props.Append(banner);
    }
    for (size_t i = 0; i < plan.stands.size(); ++i) {
        MeshData stand = models::Grandstand(plan.stands[i].length, static_cast<uint32_t>(i) + 3);
        const Pose& pose = plan.stands[i].pose;
        // Stands take the pose's full rotation, not just its yaw, so they lean with the road.
        for (Vec3& v : stand.vertices) v = pose.position + pose.rotation * v;
        for (Vec3& n : stand.normals) n = pose.rotation * n;
        props.Append(stand);
    }
    // Comes last because the light depends on the turned normals; baked any earlier, props would
    // carry the sun's side round with them.
    place("Props", props, Baked("Scenery props"), propShadows);
}

}  // namespace content
