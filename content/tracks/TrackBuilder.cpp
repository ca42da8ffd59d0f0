#include "content/tracks/TrackBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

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
    std::map<std::pair<int, int>, MeshData> cells;
    std::map<std::pair<int, int>, std::map<uint32_t, uint32_t>> remap;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t ids[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        Vec3 c = (mesh.vertices[ids[0]] + mesh.vertices[ids[1]] + mesh.vertices[ids[2]]) / 3.0f;
        std::pair<int, int> key{static_cast<int>(std::floor(c.x / cellSize)),
                                static_cast<int>(std::floor(c.z / cellSize))};
        MeshData& out = cells[key];
        auto& map = remap[key];
        for (uint32_t id : ids) {
            auto [it, added] = map.emplace(id, static_cast<uint32_t>(out.vertices.size()));
            if (added) {
                out.vertices.push_back(mesh.vertices[id]);
                if (id < mesh.normals.size()) out.normals.push_back(mesh.normals[id]);
                if (id < mesh.uvs.size()) out.uvs.push_back(mesh.uvs[id]);
                if (id < mesh.colors.size()) out.colors.push_back(mesh.colors[id]);
            }
            out.indices.push_back(it->second);
        }
    }
    std::vector<MeshData> pieces;
    pieces.reserve(cells.size());
    for (auto& [key, m] : cells) pieces.push_back(std::move(m));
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

namespace {

void Quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // a-b along the track on one edge, c-d on the other; faces up for a left, c right.
    m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
}

// A strip between two sideways offsets from the centre line, following the surface.
MeshData Strip(const std::vector<TrackSample>& s, bool closed, float from, float to, bool fromEdge,
               const Color& even, const Color& odd, float stripeLength) {
    MeshData m;
    for (const TrackSample& smp : s) {
        // Offsets count outwards from the edge on their side: a strip left of the road has both
        // offsets at or below 0, one right of it both at or above 0.
        float half = fromEdge ? smp.width * 0.5f : 0.0f;
        float edge = from + to < 0 ? -half : half;
        float a = edge + from, b = edge + to;
        bool stripe = static_cast<int>(std::floor(smp.distance / stripeLength)) % 2 == 0;
        Color c = stripe ? even : odd;
        m.vertices.push_back(smp.center + smp.right * a);
        m.vertices.push_back(smp.center + smp.right * b);
        m.normals.push_back(smp.up);
        m.normals.push_back(smp.up);
        m.uvs.push_back({0, smp.distance / 4});
        m.uvs.push_back({1, smp.distance / 4});
        m.colors.push_back(c);
        m.colors.push_back(c);
    }
    size_t n = s.size();
    size_t quads = closed ? n : n - 1;
    for (size_t i = 0; i < quads; ++i) {
        auto i0 = static_cast<uint32_t>(2 * i), i1 = static_cast<uint32_t>(2 * ((i + 1) % n));
        // Vertex 0 of each pair is the left edge (smaller offset).
        if (from < to) {
            Quad(m, i0, i1, i0 + 1, i1 + 1);
        } else {
            Quad(m, i0 + 1, i1 + 1, i0, i1);
        }
    }
    return m;
}

MeshData Wall(const std::vector<TrackSample>& s, bool closed, float side, float edgeOffset, float height,
              float thickness) {
    MeshData m;
    const Color a(0.85f, 0.12f, 0.1f), b(0.95f, 0.95f, 0.95f);
    for (const TrackSample& smp : s) {
        float off = side * (smp.width * 0.5f + edgeOffset);
        Vec3 base = smp.center + smp.right * off - smp.up * 0.3f;
        Vec3 outward = smp.right * side;
        Vec3 up = math::kUp;
        bool stripe = static_cast<int>(std::floor(smp.distance / 4.0f)) % 2 == 0;
        Color c = stripe ? a : b;
        // Inner bottom, inner top, outer top, outer bottom.
        Vec3 p[4] = {base, base + up * (height + 0.3f), base + up * (height + 0.3f) + outward * thickness,
                     base + outward * thickness};
        Vec3 nrm[4] = {-outward, math::Normalized(up - outward), math::Normalized(up + outward), outward};
        for (int k = 0; k < 4; ++k) {
            m.vertices.push_back(p[k]);
            m.normals.push_back(nrm[k]);
            m.uvs.push_back({static_cast<float>(k) / 3.0f, smp.distance / 4});
            m.colors.push_back(c);
        }
    }
    size_t n = s.size();
    size_t quads = closed ? n : n - 1;
    for (size_t i = 0; i < quads; ++i) {
        auto i0 = static_cast<uint32_t>(4 * i), i1 = static_cast<uint32_t>(4 * ((i + 1) % n));
        for (uint32_t k = 0; k < 3; ++k) {
            // Faces look away from the wall's inside (towards the road for the inner face).
            if (side > 0) {
                Quad(m, i0 + k + 1, i1 + k + 1, i0 + k, i1 + k);
            } else {
                Quad(m, i0 + k, i1 + k, i0 + k + 1, i1 + k + 1);
            }
        }
    }
    return m;
}

MeshData EndCap(const TrackSample& smp, float halfWidth, float height, bool facingForward) {
    MeshData m;
    Vec3 f = facingForward ? smp.forward : -smp.forward;
    Vec3 base = smp.center - smp.up * 0.3f;
    Vec3 l = base - smp.right * halfWidth, r = base + smp.right * halfWidth;
    Vec3 up = math::kUp * (height + 0.3f);
    Color c(0.85f, 0.12f, 0.1f);
    for (const Vec3& p : {l, l + up, r, r + up}) {
        m.vertices.push_back(p);
        m.normals.push_back(f);
        m.uvs.push_back({0, 0});
        m.colors.push_back(c);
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

TrackGeometry BuildTrackGeometry(const TrackLayout& layout) {
    TrackGeometry g;
    g.closed = layout.closed;
    std::vector<DensePoint> dense = Densify(layout);

    // Resample at an even spacing along the arc.
    std::vector<float> arc(dense.size(), 0.0f);
    for (size_t i = 1; i < dense.size(); ++i)
        arc[i] = arc[i - 1] + math::Distance(dense[i - 1].p, dense[i].p);
    float total = arc.back();
    if (layout.closed) total += math::Distance(dense.back().p, dense.front().p);
    g.length = total;
    int count = std::max(2, static_cast<int>(std::round(total / layout.sampleSpacing)));
    float step = total / static_cast<float>(layout.closed ? count : count - 1);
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

    const float curb = 0.8f;
    // Road: edge, centre line and edge vertices per sample, with a dashed centre line.
    MeshData road;
    // The centre line is a strip with vertices of its own, so its paint never bleeds into the lanes.
    const float line = 0.15f;
    const Color asphalt(0.3f, 0.3f, 0.33f), paint(0.85f, 0.85f, 0.8f);
    for (const TrackSample& smp : g.samples) {
        float hw = smp.width * 0.5f;
        bool dash = static_cast<int>(std::floor(smp.distance / 3.0f)) % 2 == 0;
        const float offs[6] = {-hw, -line, -line, line, line, hw};
        for (int k = 0; k < 6; ++k) {
            road.vertices.push_back(smp.center + smp.right * offs[k]);
            road.normals.push_back(smp.up);
            road.uvs.push_back({offs[k] / smp.width + 0.5f, smp.distance / 4});
            road.colors.push_back((k == 2 || k == 3) && dash ? paint : asphalt);
        }
    }
    {
        size_t quads = g.closed ? n : (n > 0 ? n - 1 : 0);
        for (size_t i = 0; i < quads; ++i) {
            auto a = static_cast<uint32_t>(6 * i), b = static_cast<uint32_t>(6 * ((i + 1) % n));
            for (uint32_t k : {0u, 2u, 4u}) Quad(road, a + k, b + k, a + k + 1, b + k + 1);
        }
    }
    g.road = std::move(road);
    // Curbs belong to the road surface; shoulders are off-road.
    MeshData curbs = Strip(g.samples, g.closed, -curb, 0.0f, true, Color(0.85f, 0.1f, 0.1f),
                           Color(0.95f, 0.95f, 0.95f), 2.0f);
    curbs.Append(Strip(g.samples, g.closed, 0.0f, curb, true, Color(0.85f, 0.1f, 0.1f),
                       Color(0.95f, 0.95f, 0.95f), 2.0f));
    g.road.Append(curbs);
    if (layout.shoulder > 0) {
        Color grass(0.25f, 0.55f, 0.2f), grass2(0.28f, 0.6f, 0.22f);
        g.shoulders = Strip(g.samples, g.closed, -curb - layout.shoulder, -curb, true, grass, grass2, 5.0f);
        g.shoulders.Append(
            Strip(g.samples, g.closed, curb, curb + layout.shoulder, true, grass, grass2, 5.0f));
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

    for (const RampSpec& r : layout.ramps) {
        PlacedRamp pr;
        pr.layout = r;
        pr.pose = g.PoseAt(r.at, r.offset);
        pr.mesh = RampMesh(pr.pose, r);
        g.ramps.push_back(std::move(pr));
    }

    g.spawn = g.GridPoseAt(layout.spawnAt, 0, 0.6f);
    // An open track leaves room past the line to stop (a short track half of it).
    const float runOff = std::min(layout.runOff, g.length * 0.5f);
    float finishAt = layout.finishAt >= 0 ? layout.finishAt : g.length - (g.closed ? 4.0f : runOff);
    g.finish = g.PoseAt(finishAt, 0);
    g.finishWidth = g.SampleAt(finishAt).width + 2 * edge;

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

    // Checkpoints: every few tens of metres from the spawn line, the last a little before the
    // finish so that a kart has passed them all when it reaches the line.
    g.curb = curb;
    g.edge = edge;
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

    if (layout.arenaSize > 0) {
        Vec3 lo = g.samples.front().center, hi = lo;
        for (const TrackSample& smp : g.samples) {
            lo = glm::min(lo, smp.center);
            hi = glm::max(hi, smp.center);
        }
        Vec3 c = (lo + hi) * 0.5f;
        float h = layout.arenaSize * 0.5f, y = lo.y - 0.05f;
        Color grass(0.3f, 0.58f, 0.24f);
        MeshData& a = g.arena;
        for (Vec3 p : {Vec3(c.x - h, y, c.z - h), Vec3(c.x - h, y, c.z + h), Vec3(c.x + h, y, c.z - h),
                       Vec3(c.x + h, y, c.z + h)}) {
            a.vertices.push_back(p);
            a.normals.push_back(math::kUp);
            a.uvs.push_back({(p.x - c.x) / 8, (p.z - c.z) / 8});
            a.colors.push_back(grass);
        }
        Quad(a, 0, 1, 2, 3);
        // A fence round the square, facing inwards.
        Vec3 corners[5] = {Vec3(c.x - h, y, c.z - h), Vec3(c.x - h, y, c.z + h), Vec3(c.x + h, y, c.z + h),
                           Vec3(c.x + h, y, c.z - h), Vec3(c.x - h, y, c.z - h)};
        for (int k = 0; k < 4; ++k) {
            MeshData wall;
            Vec3 p0 = corners[k], p1 = corners[k + 1];
            Vec3 inward = Normalized(c - (p0 + p1) * 0.5f);
            inward.y = 0;
            inward = Normalized(inward);
            for (Vec3 p : {p0, p0 + Vec3(0, 2.5f, 0), p1, p1 + Vec3(0, 2.5f, 0)}) {
                wall.vertices.push_back(p);
                wall.normals.push_back(inward);
                wall.uvs.push_back({0, 0});
                wall.colors.push_back(Color(0.55f, 0.4f, 0.25f));
            }
            wall.indices = {0, 2, 1, 2, 3, 1};
            if (math::Dot(
                    math::Cross(wall.vertices[2] - wall.vertices[0], wall.vertices[1] - wall.vertices[0]),
                    inward) < 0)
                wall.indices = {0, 1, 2, 2, 1, 3};
            g.walls.Append(wall);
        }
    }

    g.boundsMin = g.boundsMax = g.samples.front().center;
    for (const Vec3& v : g.walls.vertices.empty() ? g.road.vertices : g.walls.vertices) {
        g.boundsMin = glm::min(g.boundsMin, v);
        g.boundsMax = glm::max(g.boundsMax, v);
    }
    for (const Vec3& v : g.arena.vertices) {
        g.boundsMin = glm::min(g.boundsMin, v);
        g.boundsMax = glm::max(g.boundsMax, v);
    }
    for (const Vec3& v : g.road.vertices) {
        g.boundsMin = glm::min(g.boundsMin, v);
        g.boundsMax = glm::max(g.boundsMax, v);
    }
    return g;
}

}  // namespace content
