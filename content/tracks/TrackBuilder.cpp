#include "content/tracks/TrackBuilder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "content/models/Textures.h"

namespace content {

using namespace eng;
using eng::math::Cross;
using eng::math::Normalized;

void MeshData::Append(const MeshData& o) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), o.vertices.begin(), o.vertices.end());
    normals.insert(normals.end(), o.normals.begin(), o.normals.end());
    uvs.insert(uvs.end(), o.uvs.begin(), o.uvs.end());
    colors.insert(colors.end(), o.colors.begin(), o.colors.end());
    for (uint32_t i : o.indices) indices.push_back(base + i);
}

std::vector<MeshData> SplitByCells(const MeshData& mesh, float cellSize) {
    // Pieces in the order of their cells (x, then z); in each, the triangles in the mesh's order
    // and the vertices in the order they are first used. The triangles are dealt into their cells
    // (a track has a few dozen) and each cell's built in one pass: maps per cell and per vertex, or
    // a sort of every triangle, cost most of a track's build.
    using Cell = std::pair<int, int>;
    std::vector<Cell> cells;                         // in the order first met
    std::vector<uint32_t> cellOf;                    // each triangle's
    std::vector<uint32_t> counts;                    // triangles per cell
    std::unordered_map<uint64_t, uint32_t> numbers;  // a cell's place in `cells`
    cellOf.reserve(mesh.indices.size() / 3);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        Vec3 c = (mesh.vertices[mesh.indices[t]] + mesh.vertices[mesh.indices[t + 1]] +
                  mesh.vertices[mesh.indices[t + 2]]) /
                 3.0f;
        const Cell cell{static_cast<int>(std::floor(c.x / cellSize)),
                        static_cast<int>(std::floor(c.z / cellSize))};
        // Neighbouring triangles mostly share a cell: look back at the last one first.
        uint32_t n = cellOf.empty() ? 0 : cellOf.back();
        if (cells.empty() || cells[n] != cell) {
            const uint64_t key =
                (uint64_t{static_cast<uint32_t>(cell.first)} << 32) | static_cast<uint32_t>(cell.second);
            auto [it, added] = numbers.emplace(key, static_cast<uint32_t>(cells.size()));
            if (added) {
                cells.push_back(cell);
                counts.push_back(0);
            }
            n = it->second;
        }
        cellOf.push_back(n);
        ++counts[n];
    }
    std::vector<uint32_t> order(cells.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return cells[a] < cells[b]; });
    // Where each cell's triangles start in `tris`, cells in order; then the triangles dealt out.
    std::vector<uint32_t> start(cells.size());
    uint32_t at = 0;
    for (uint32_t n : order) {
        start[n] = at;
        at += counts[n];
    }
    std::vector<uint32_t> tris(cellOf.size());
    for (uint32_t t = 0; t < cellOf.size(); ++t) tris[start[cellOf[t]]++] = t * 3;

    std::vector<MeshData> pieces;
    pieces.reserve(cells.size());
    // Each vertex's index in the piece being built, where its stamp is that piece's number.
    std::vector<uint32_t> local(mesh.vertices.size()), stamp(mesh.vertices.size(), UINT32_MAX);
    size_t i = 0;
    for (uint32_t n : order) {
        const auto number = static_cast<uint32_t>(pieces.size());
        MeshData& out = pieces.emplace_back();
        out.indices.reserve(3 * size_t{counts[n]});
        for (const size_t last = i + counts[n]; i < last; ++i)
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t id = mesh.indices[tris[i] + k];
                if (stamp[id] != number) {
                    stamp[id] = number;
                    local[id] = static_cast<uint32_t>(out.vertices.size());
                    out.vertices.push_back(mesh.vertices[id]);
                    if (id < mesh.normals.size()) out.normals.push_back(mesh.normals[id]);
                    if (id < mesh.uvs.size()) out.uvs.push_back(mesh.uvs[id]);
                    if (id < mesh.colors.size()) out.colors.push_back(mesh.colors[id]);
                }
                out.indices.push_back(local[id]);
            }
    }
    return pieces;
}

namespace {

// Centripetal Catmull-Rom: no cusps or self-loops between close control points.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    auto knot = [](float ti, const Vec3& a, const Vec3& b) {
        float d = std::sqrt(std::max(math::Distance(a, b), 1e-4f));
        return ti + d;
    };
    float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    float u = t1 + (t2 - t1) * t;
    Vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    Vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

}  // namespace

std::vector<DensePoint> Densify(const TrackLayout& layout) {
    const auto& pts = layout.points;
    const int n = static_cast<int>(pts.size());
    auto at = [&](int i) -> Vec3 {
        if (layout.closed) return pts[static_cast<size_t>(((i % n) + n) % n)].position;
        if (i < 0) return pts[0].position * 2.0f - pts[1].position;
        if (i >= n)
            return pts[static_cast<size_t>(n - 1)].position * 2.0f - pts[static_cast<size_t>(n - 2)].position;
        return pts[static_cast<size_t>(i)].position;
    };
    auto pt = [&](int i) -> const TrackPoint& { return pts[static_cast<size_t>(((i % n) + n) % n)]; };
    const int segments = layout.closed ? n : n - 1;
    const int perSegment = 48;
    std::vector<DensePoint> dense;
    dense.reserve(static_cast<size_t>(segments * perSegment + 1));
    for (int s = 0; s < segments; ++s) {
        for (int k = 0; k < perSegment; ++k) {
            float t = static_cast<float>(k) / perSegment;
            float smooth = t * t * (3 - 2 * t);
            dense.push_back({CatmullRom(at(s - 1), at(s), at(s + 1), at(s + 2), t),
                             pt(s).width + (pt(s + 1).width - pt(s).width) * smooth,
                             pt(s).bank + (pt(s + 1).bank - pt(s).bank) * smooth});
        }
    }
    if (!layout.closed) dense.push_back({pts.back().position, pts.back().width, pts.back().bank});
    return dense;
}

float RaceDistance(const TrackLayout& layout) {
    const std::vector<DensePoint> line = Densify(layout);
    float length = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) length += eng::math::Distance(line[i].p, line[i + 1].p);
    // The grid stands a few metres from the line; this much under the route is still a bound.
    constexpr float kShortBy = 30;
    if (layout.closed) {
        if (line.size() > 1) length += eng::math::Distance(line.back().p, line.front().p);
        return std::max(0.0f, static_cast<float>(std::max(1, layout.laps)) * length - kShortBy);
    }
    const float finish =
        layout.finishAt >= 0 ? layout.finishAt : length - std::min(layout.runOff, length * 0.5f);
    return std::max(0.0f, finish - layout.spawnAt - kShortBy);
}

namespace {

void Quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // a-b along the track on one edge, c-d on the other; faces up for a left, c right.
    m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
}

// Rows of vertices a strip along the track has: a loop repeats its first sample at the end, so
// that the last quad's texture runs on to the next tile instead of back across the whole strip.
size_t RowCount(const std::vector<TrackSample>& s, bool closed) {
    return s.size() + (closed && !s.empty() ? 1 : 0);
}

// The texture's along-track coordinate of each row: the distance walked along the line
// `offset(sample)` to the right of the centre, in tiles. Measured on the line itself, so stripes
// on the outside of a bend keep their length instead of stretching; a loop is rounded to whole
// tiles so that no stripe is cut short where it closes.
template <class Offset>
std::vector<float> AlongInTiles(const std::vector<TrackSample>& s, bool closed, float tile, Offset offset) {
    const size_t rows = RowCount(s, closed);
    std::vector<float> v(rows, 0.0f);
    auto at = [&](size_t i) {
        const TrackSample& smp = s[i % s.size()];
        return smp.center + smp.right * offset(smp);
    };
    for (size_t i = 1; i < rows; ++i) v[i] = v[i - 1] + math::Distance(at(i - 1), at(i)) / tile;
    if (closed && rows > 1 && v.back() > 0) {
        const float scale = std::max(1.0f, std::round(v.back())) / v.back();
        for (float& x : v) x *= scale;
    }
    return v;
}

// Joins consecutive rows of `stride` vertices with quads between neighbouring vertices
// k and k + 1 of each row, for k in `lanes`.
void JoinRows(MeshData& m, size_t rows, uint32_t stride, std::initializer_list<uint32_t> lanes, bool flip) {
    for (size_t i = 0; i + 1 < rows; ++i) {
        auto a = static_cast<uint32_t>(stride * i), b = static_cast<uint32_t>(stride * (i + 1));
        for (uint32_t k : lanes) {
            if (flip) {
                Quad(m, a + k + 1, b + k + 1, a + k, b + k);
            } else {
                Quad(m, a + k, b + k, a + k + 1, b + k + 1);
            }
        }
    }
}

// A strip between two sideways offsets from the centre line, following the surface. The
// texture's u runs 0..1 over `across` metres from the `from` side; v counts `tile`s along.
MeshData Strip(const std::vector<TrackSample>& s, bool closed, float from, float to, bool fromEdge,
               const Color& color, float tile, float across) {
    // Offsets count outwards from the edge on their side: a strip left of the road has both
    // offsets at or below 0, one right of it both at or above 0.
    auto edgeOf = [&](const TrackSample& smp) {
        float half = fromEdge ? smp.width * 0.5f : 0.0f;
        return from + to < 0 ? -half : half;
    };
    const std::vector<float> along = AlongInTiles(
        s, closed, tile, [&](const TrackSample& smp) { return edgeOf(smp) + (from + to) * 0.5f; });
    MeshData m;
    const float lo = std::min(from, to), hi = std::max(from, to);
    for (size_t i = 0; i < along.size(); ++i) {
        const TrackSample& smp = s[i % s.size()];
        const float edge = edgeOf(smp);
        // Vertex 0 of each row is the left edge (smaller offset).
        for (float off : {lo, hi}) {
            m.vertices.push_back(smp.center + smp.right * (edge + off));
            m.normals.push_back(smp.up);
            m.uvs.push_back({(off - from) / (to - from) * ((hi - lo) / across), along[i]});
            m.colors.push_back(color);
        }
    }
    JoinRows(m, along.size(), 2, {0u}, false);
    return m;
}

// Wall faces, bottom to top of the inside, over the cap, down the outside: the texture's v at
// each of the four vertices of a row (the cap stays in the texture's top band).
constexpr float kWallV[4] = {0.0f, 0.97f, 0.97f, 0.0f};

MeshData Wall(const std::vector<TrackSample>& s, bool closed, float side, float edgeOffset, float height,
              float thickness) {
    MeshData m;
    auto offset = [&](const TrackSample& smp) { return side * (smp.width * 0.5f + edgeOffset); };
    const std::vector<float> along = AlongInTiles(s, closed, models::kTrackTileLength, offset);
    for (size_t i = 0; i < along.size(); ++i) {
        const TrackSample& smp = s[i % s.size()];
        Vec3 base = smp.center + smp.right * offset(smp) - smp.up * 0.3f;
        Vec3 outward = smp.right * side;
        Vec3 up = math::kUp;
        // Inner bottom, inner top, outer top, outer bottom.
        Vec3 p[4] = {base, base + up * (height + 0.3f), base + up * (height + 0.3f) + outward * thickness,
                     base + outward * thickness};
        Vec3 nrm[4] = {-outward, math::Normalized(up - outward), math::Normalized(up + outward), outward};
        for (int k = 0; k < 4; ++k) {
            m.vertices.push_back(p[k]);
            m.normals.push_back(nrm[k]);
            m.uvs.push_back({along[i], kWallV[k]});
            m.colors.push_back(Color(1, 1, 1));
        }
    }
    // Faces look away from the wall's inside (towards the road for the inner face).
    JoinRows(m, along.size(), 4, {0u, 1u, 2u}, side > 0);
    return m;
}

MeshData EndCap(const TrackSample& smp, float halfWidth, float height, bool facingForward) {
    MeshData m;
    Vec3 f = facingForward ? smp.forward : -smp.forward;
    Vec3 base = smp.center - smp.up * 0.3f;
    Vec3 l = base - smp.right * halfWidth, r = base + smp.right * halfWidth;
    Vec3 up = math::kUp * (height + 0.3f);
    const float across = 2 * halfWidth / models::kTrackTileLength;
    const Vec2 uv[4] = {{0, kWallV[0]}, {0, kWallV[1]}, {across, kWallV[0]}, {across, kWallV[1]}};
    int k = 0;
    for (const Vec3& p : {l, l + up, r, r + up}) {
        m.vertices.push_back(p);
        m.normals.push_back(f);
        m.uvs.push_back(uv[k++]);
        m.colors.push_back(Color(1, 1, 1));
    }
    if (facingForward) {
        m.indices.insert(m.indices.end(), {0, 1, 2, 2, 1, 3});
    } else {
        m.indices.insert(m.indices.end(), {0, 2, 1, 2, 3, 1});
    }
    return m;
}

MeshData RampMesh(const Pose& pose, const RampSpec& r) {
    MeshData m;
    float hw = r.width * 0.5f, len = r.length, h = r.height;
    // Local: z forward, starting slightly sunk so wheels roll on without a bump.
    Vec3 local[6] = {{-hw, -0.05f, 0}, {hw, -0.05f, 0},   {-hw, h, len},
                     {hw, h, len},     {-hw, -0.3f, len}, {hw, -0.3f, len}};
    Color top(0.95f, 0.75f, 0.1f), side(0.6f, 0.45f, 0.1f);
    auto add = [&](std::initializer_list<int> ids, const Color& c) {
        auto base = static_cast<uint32_t>(m.vertices.size());
        std::vector<Vec3> ps;
        for (int id : ids) ps.push_back(pose.position + pose.rotation * local[id]);
        Vec3 n = Normalized(Cross(ps[1] - ps[0], ps[2] - ps[0]));
        for (auto& p : ps) {
            m.vertices.push_back(p);
            m.normals.push_back(n);
            m.uvs.push_back({0, 0});
            m.colors.push_back(c);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
        if (ps.size() == 4) m.indices.insert(m.indices.end(), {base + 2, base + 1, base + 3});
    };
    add({0, 2, 1, 3}, top);   // slope
    add({2, 4, 3, 5}, side);  // back face
    add({0, 4, 2}, side);     // left side
    add({1, 3, 5}, side);     // right side
    return m;
}

}  // namespace

TrackSample TrackGeometry::SampleAt(float d) const {
    if (samples.empty()) return {};
    if (closed) {
        d = math::Repeat(d, length);
    } else {
        d = math::Clamp(d, 0.0f, length);
    }
    auto it = std::upper_bound(samples.begin(), samples.end(), d,
                               [](float v, const TrackSample& s) { return v < s.distance; });
    if (it == samples.begin()) return samples.front();
    const TrackSample& a = *(it - 1);
    TrackSample b = it == samples.end() ? (closed ? samples.front() : samples.back()) : *it;
    float bd = it == samples.end() ? (closed ? length : a.distance) : b.distance;
    float t = bd > a.distance ? (d - a.distance) / (bd - a.distance) : 0.0f;
    TrackSample r;
    r.center = math::Lerp(a.center, b.center, t);
    r.forward = Normalized(math::Lerp(a.forward, b.forward, t));
    r.right = Normalized(math::Lerp(a.right, b.right, t));
    r.up = Normalized(math::Lerp(a.up, b.up, t));
    r.width = math::Lerp(a.width, b.width, t);
    r.distance = d;
    return r;
}

Pose TrackGeometry::PoseAt(float at, float offset, float lift) const {
    TrackSample s = SampleAt(at);
    return {s.center + s.right * offset + s.up * lift, math::LookRotation(s.forward, s.up)};
}

Pose TrackGeometry::GridPoseAt(float at, float offset, float lift) const {
    Pose pose = PoseAt(at, offset, lift);
    const float kartHalfWidth = 0.8f;
    float rise = 0;
    for (const PlacedRamp& r : ramps) {
        const float along = at - r.layout.at;
        if (along < 0 || along > r.layout.length ||
            std::fabs(offset - r.layout.offset) > r.layout.width * 0.5f + kartHalfWidth)
            continue;
        rise = std::max(rise, r.layout.height * along / r.layout.length);
    }
    pose.position += SampleAt(at).up * rise;
    return pose;
}

namespace {

// Even spacing along the arc of the densified centre line; `step` is the spacing made.
std::vector<DensePoint> Resample(const TrackLayout& layout, TrackGeometry& g, float& step) {
    std::vector<DensePoint> dense = Densify(layout);
    std::vector<float> arc(dense.size(), 0.0f);
    for (size_t i = 1; i < dense.size(); ++i)
        arc[i] = arc[i - 1] + math::Distance(dense[i - 1].p, dense[i].p);
    float total = arc.back();
    if (layout.closed) total += math::Distance(dense.back().p, dense.front().p);
    g.length = total;
    int count = std::max(2, static_cast<int>(std::round(total / layout.sampleSpacing)));
    step = total / static_cast<float>(layout.closed ? count : count - 1);
    std::vector<DensePoint> even;
    size_t j = 0;
    for (int i = 0; i < count; ++i) {
        float d = step * static_cast<float>(i);
        while (j + 1 < dense.size() && arc[j + 1] < d) ++j;
        DensePoint a = dense[j];
        DensePoint b = j + 1 < dense.size() ? dense[j + 1] : dense.front();
        float ad = arc[j], bd = j + 1 < dense.size() ? arc[j + 1] : total;
        float t = bd > ad ? math::Clamp01((d - ad) / (bd - ad)) : 0.0f;
        even.push_back(
            {math::Lerp(a.p, b.p, t), a.width + (b.width - a.width) * t, a.bank + (b.bank - a.bank) * t});
    }
    return even;
}

// Each sample's frame along the route: forward, banked right, up.
void FrameSamples(const TrackLayout& layout, TrackGeometry& g, const std::vector<DensePoint>& even,
                  float step) {
    const size_t n = even.size();
    g.samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        size_t prev = i == 0 ? (layout.closed ? n - 1 : 0) : i - 1;
        size_t next = i + 1 == n ? (layout.closed ? 0 : n - 1) : i + 1;
        Vec3 fwd = Normalized(even[next].p - even[prev].p);
        if (math::SqrMagnitude(fwd) < 0.5f) fwd = math::kForward;
        Vec3 flatRight = Normalized(Cross(math::kUp, fwd));
        if (math::SqrMagnitude(flatRight) < 0.5f) flatRight = math::kRight;
        Quat bank = math::AngleAxis(-even[i].bank, fwd);
        TrackSample& s = g.samples[i];
        s.center = even[i].p;
        s.forward = fwd;
        s.right = bank * flatRight;
        s.up = Normalized(Cross(fwd, s.right));
        s.width = even[i].width;
        s.distance = step * static_cast<float>(i);
    }
}

// The road, its kerbs and shoulders, and the walls beyond them.
void Surfaces(const TrackLayout& layout, TrackGeometry& g) {
    const size_t n = g.samples.size();
    const float curb = 0.8f;
    // Road: edge, centre line and edge vertices per sample. The markings are painted in the road
    // texture across u; the centre line has vertices of its own so that its paint stays sharp.
    MeshData road;
    const float line = 0.15f;
    const std::vector<float> along =
        AlongInTiles(g.samples, g.closed, models::kTrackTileLength, [](const TrackSample&) { return 0.0f; });
    for (size_t i = 0; i < along.size(); ++i) {
        const TrackSample& smp = g.samples[i % n];
        float hw = smp.width * 0.5f;
        const float offs[6] = {-hw, -line, -line, line, line, hw};
        for (float off : offs) {
            road.vertices.push_back(smp.center + smp.right * off);
            road.normals.push_back(smp.up);
            road.uvs.push_back({off / smp.width + 0.5f, along[i]});
            road.colors.push_back(Color(1, 1, 1));
        }
    }
    JoinRows(road, along.size(), 6, {0u, 2u, 4u}, false);
    g.road = std::move(road);
    // Kerbs drive like the road; shoulders are off-road.
    g.curbs = Strip(g.samples, g.closed, -curb, 0.0f, true, Color(1, 1, 1), models::kTrackTileLength, curb);
    g.curbs.Append(
        Strip(g.samples, g.closed, 0.0f, curb, true, Color(1, 1, 1), models::kTrackTileLength, curb));
    if (layout.shoulder > 0) {
        const Color grass(0.27f, 0.6f, 0.22f);
        g.shoulders = Strip(g.samples, g.closed, -curb - layout.shoulder, -curb, true, grass,
                            models::kGrassTileSize, models::kGrassTileSize);
        g.shoulders.Append(Strip(g.samples, g.closed, curb, curb + layout.shoulder, true, grass,
                                 models::kGrassTileSize, models::kGrassTileSize));
    }
    const float edge = curb + layout.shoulder;
    if (layout.walls) {
        g.walls = Wall(g.samples, g.closed, -1, edge, layout.wallHeight, 0.6f);
        g.walls.Append(Wall(g.samples, g.closed, +1, edge, layout.wallHeight, 0.6f));
        if (!g.closed) {
            g.walls.Append(
                EndCap(g.samples.front(), g.samples.front().width * 0.5f + edge, layout.wallHeight, true));
            g.walls.Append(
                EndCap(g.samples.back(), g.samples.back().width * 0.5f + edge, layout.wallHeight, false));
        }
    }
    g.curb = curb;
    g.edge = edge;
}

void PlaceRamps(const TrackLayout& layout, TrackGeometry& g) {
    for (const RampSpec& r : layout.ramps) {
        PlacedRamp pr;
        pr.layout = r;
        pr.pose = g.PoseAt(r.at, r.offset);
        pr.mesh = RampMesh(pr.pose, r);
        g.ramps.push_back(std::move(pr));
    }
}

// The spawn and the finish line; returns where the line is along the centre line.
float PlaceStartAndFinish(const TrackLayout& layout, TrackGeometry& g) {
    const float edge = g.edge;
    g.spawn = g.GridPoseAt(layout.spawnAt, 0, 0.6f);
    // An open track leaves room past the line to stop (a short track half of it).
    const float runOff = std::min(layout.runOff, g.length * 0.5f);
    float finishAt = layout.finishAt >= 0 ? layout.finishAt : g.length - (g.closed ? 4.0f : runOff);
    g.finish = g.PoseAt(finishAt, 0);
    g.finishWidth = g.SampleAt(finishAt).width + 2 * edge;
    return finishAt;
}

void LayWaypoints(const TrackLayout& layout, TrackGeometry& g, float finishAt) {
    // The route: from just past the spawn to past the finish (a loop closes on itself).
    float start = layout.spawnAt + layout.waypointSpacing;
    float end =
        g.closed ? layout.spawnAt + g.length : std::min(g.length - 2.0f, finishAt + layout.waypointSpacing);
    float last = start;
    for (float d = start; d <= end + 1e-3f; d += layout.waypointSpacing) {
        g.waypoints.push_back(g.PoseAt(d, 0, 0.5f).position);
        g.waypointDistances.push_back(d);
        last = d;
    }
    // An open route must end beyond the finish line, or drivers would stop short of it.
    if (g.waypoints.empty() || (!g.closed && end - last > 1.0f)) {
        g.waypoints.push_back(g.PoseAt(end, 0, 0.5f).position);
        g.waypointDistances.push_back(end);
    }
}

// Checkpoints: every few tens of metres from the spawn line, the last a little before the
// finish so that a kart has passed them all when it reaches the line.
// The kill height is the lowest point of the road less 10 m unless the layout sets its own.
void PlaceCheckpoints(const TrackLayout& layout, TrackGeometry& g, float finishAt) {
    g.spawnDistance = layout.spawnAt;
    g.finishDistance = g.closed ? math::Repeat(finishAt, g.length) : finishAt;
    float toFinish = g.finishDistance - g.spawnDistance;
    if (g.closed && toFinish <= 0) toFinish += g.length;
    const float lastCheckpoint = toFinish - 8.0f;
    for (float c = layout.checkpointSpacing; c < lastCheckpoint - layout.checkpointSpacing * 0.5f;
         c += layout.checkpointSpacing)
        g.checkpoints.push_back(c);
    if (lastCheckpoint > 0) g.checkpoints.push_back(lastCheckpoint);
    if (std::isnan(layout.killHeight)) {
        float lowest = g.samples.front().center.y;
        for (const TrackSample& smp : g.samples) lowest = std::min(lowest, smp.center.y);
        g.killHeight = lowest - 10.0f;
    } else {
        g.killHeight = layout.killHeight;
    }
}

// The free-mode arena: a square of grass round the route and a fence round the square.
void Arena(const TrackLayout& layout, TrackGeometry& g) {
    Vec3 lo = g.samples.front().center, hi = lo;
    for (const TrackSample& smp : g.samples) {
        lo = glm::min(lo, smp.center);
        hi = glm::max(hi, smp.center);
    }
    Vec3 c = (lo + hi) * 0.5f;
    float h = layout.arenaSize * 0.5f, y = lo.y - 0.05f;
    Color grass(0.31f, 0.62f, 0.25f);
    MeshData& a = g.arena;
    for (Vec3 p : {Vec3(c.x - h, y, c.z - h), Vec3(c.x - h, y, c.z + h), Vec3(c.x + h, y, c.z - h),
                   Vec3(c.x + h, y, c.z + h)}) {
        a.vertices.push_back(p);
        a.normals.push_back(math::kUp);
        a.uvs.push_back({(p.x - c.x) / models::kGrassTileSize, (p.z - c.z) / models::kGrassTileSize});
        a.colors.push_back(grass);
    }
    Quad(a, 0, 1, 2, 3);
    // A fence round the square, facing inwards; whole tiles per side so the corners match.
    const float fenceHeight = 2.5f;
    const float tiles = std::max(1.0f, std::round(2 * h / models::kFenceTileLength));
    Vec3 corners[5] = {Vec3(c.x - h, y, c.z - h), Vec3(c.x - h, y, c.z + h), Vec3(c.x + h, y, c.z + h),
                       Vec3(c.x + h, y, c.z - h), Vec3(c.x - h, y, c.z - h)};
    for (int k = 0; k < 4; ++k) {
        MeshData wall;
        Vec3 p0 = corners[k], p1 = corners[k + 1];
        Vec3 inward = Normalized(c - (p0 + p1) * 0.5f);
        inward.y = 0;
        inward = Normalized(inward);
        const Vec3 up(0, fenceHeight, 0);
        const Vec2 uv[4] = {{0, 0}, {0, 1}, {tiles, 0}, {tiles, 1}};
        int corner = 0;
        for (Vec3 p : {p0, p0 + up, p1, p1 + up}) {
            wall.vertices.push_back(p);
            wall.normals.push_back(inward);
            wall.uvs.push_back(uv[corner++]);
            wall.colors.push_back(Color(1, 1, 1));
        }
        wall.indices = {0, 2, 1, 2, 3, 1};
        if (math::Dot(math::Cross(wall.vertices[2] - wall.vertices[0], wall.vertices[1] - wall.vertices[0]),
                      inward) < 0)
            wall.indices = {0, 1, 2, 2, 1, 3};
        g.fence.Append(wall);
    }
}

void Grow(TrackGeometry& g, const std::vector<Vec3>& vertices) {
    for (const Vec3& v : vertices) {
        g.boundsMin = glm::min(g.boundsMin, v);
        g.boundsMax = glm::max(g.boundsMax, v);
    }
}

}  // namespace

TrackGeometry BuildTrackGeometry(const TrackLayout& layout) {
    TrackGeometry g;
    g.closed = layout.closed;
    float step = 0;
    const std::vector<DensePoint> even = Resample(layout, g, step);
    FrameSamples(layout, g, even, step);
    Surfaces(layout, g);
    PlaceRamps(layout, g);
    const float finishAt = PlaceStartAndFinish(layout, g);
    LayWaypoints(layout, g, finishAt);
    PlaceCheckpoints(layout, g, finishAt);
    if (layout.arenaSize > 0) Arena(layout, g);
    g.boundsMin = g.boundsMax = g.samples.front().center;
    Grow(g, g.walls.vertices.empty() ? g.road.vertices : g.walls.vertices);
    Grow(g, g.fence.vertices);
    Grow(g, g.arena.vertices);
    Grow(g, g.road.vertices);
    Grow(g, g.curbs.vertices);
    return g;
}

}  // namespace content
