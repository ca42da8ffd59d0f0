#include <gtest/gtest.h>

#include "content/tracks/TrackBuilder.h"

using namespace content;
using namespace eng;

namespace {
TrackLayout Parse(const char* text) {
    return ParseTrackLayout("test.json", Json::parse(text));
}

float MaxFaceTilt(const MeshData& m) {
    float worst = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        Vec3 n = math::Normalized(math::Cross(b - a, c - a));
        worst = std::max(worst, 1.0f - n.y);
    }
    return worst;
}
}  // namespace

TEST(TrackBuilderTest, OpenStraightHasExpectedLengthFramesAndRoute) {
    TrackLayout t = Parse(R"({"points": [[0,0,0],[0,0,100]], "waypointSpacing": 10, "spawnAt": 5})");
    TrackGeometry g = BuildTrackGeometry(t);
    EXPECT_NEAR(g.length, 100.0f, 0.5f);
    TrackSample mid = g.SampleAt(50);
    EXPECT_NEAR(mid.forward.z, 1.0f, 1e-3f);
    EXPECT_NEAR(mid.right.x, 1.0f, 1e-3f);  // x is to the right of a +z heading
    EXPECT_NEAR(mid.up.y, 1.0f, 1e-3f);
    // Every road face points up.
    EXPECT_LT(MaxFaceTilt(g.road), 1e-3f);
    EXPECT_NEAR(g.spawn.position.z, 5.0f, 0.1f);
    EXPECT_NEAR(g.finish.position.z, 60.0f, 0.1f);  // 40 m of run-off past the line
    ASSERT_FALSE(g.waypoints.empty());
    EXPECT_NEAR(g.waypoints.front().z, 15.0f, 0.1f);
    EXPECT_GT(g.waypoints.back().z, g.finish.position.z);
    EXPECT_FALSE(g.walls.vertices.empty());
}

TEST(TrackBuilderTest, LoopClosesAndBankTiltsTheRoad) {
    EXPECT_EQ(Parse(R"({"points": [[0,0,0],[0,0,90]]})").laps, 1);
    EXPECT_EQ(Parse(R"({"closed": true, "points": [[0,0,0],[40,0,40],[0,0,80],[-40,0,40]]})").laps, 2);
    EXPECT_EQ(Parse(R"({"closed": true, "laps": 3, "points": [[0,0,0],[40,0,40],[0,0,80],[-40,0,40]]})").laps,
              3);
    TrackLayout t = Parse(R"({"closed": true, "points": [
        {"p": [0,0,0]}, {"p": [60,0,40], "bank": 10}, {"p": [0,0,80]}, {"p": [-60,0,40], "bank": 10}]})");
    TrackGeometry g = BuildTrackGeometry(t);
    EXPECT_GT(g.length, 200.0f);
    TrackSample a = g.SampleAt(0), b = g.SampleAt(g.length - 0.01f);
    EXPECT_LT(math::Distance(a.center, b.center), 1.0f);
    // A positive bank lowers the right-hand edge.
    TrackSample banked = g.SampleAt(g.length * 0.25f);
    EXPECT_LT(banked.right.y, -0.05f);
    // The route of a loop goes all the way round.
    EXPECT_GT(g.waypoints.size(), static_cast<size_t>(g.length / 12.0f) - 2);
}

TEST(TrackBuilderTest, TheKillHeightLiesBelowTheLowestRoadUnlessTheLayoutSetsIt) {
    // 10 m under the lowest point of the road, wherever along it that is.
    for (const char* json : {R"({"points": [[0,0,0],[0,0,100]]})",
                             R"({"points": [[0,0,0],[0,-30,100],[0,-30,200]]})",  // falls from the start
                             R"({"points": [[0,20,0],[0,50,100]]})"}) {           // climbs from it
        const TrackGeometry g = BuildTrackGeometry(Parse(json));
        float lowest = g.samples.front().center.y;
        for (const TrackSample& s : g.samples) lowest = std::min(lowest, s.center.y);
        EXPECT_FLOAT_EQ(g.killHeight, lowest - 10) << json;
    }
    EXPECT_EQ(BuildTrackGeometry(Parse(R"({"points": [[0,0,0],[0,-30,100]], "killHeight": -5})")).killHeight,
              -5);
}

TEST(TrackBuilderTest, PlacementsFollowTheRoad) {
    TrackLayout t = Parse(R"({"points": [[0,0,0],[0,10,100]], "ramps": [{"at": 50, "height": 2}]})");
    TrackGeometry g = BuildTrackGeometry(t);
    Pose p = g.PoseAt(50, 3);
    EXPECT_NEAR(p.position.y, 5.0f, 0.2f);
    EXPECT_NEAR(p.position.x, 3.0f, 0.1f);
    ASSERT_EQ(g.ramps.size(), 1u);
    float top = -1e9f;
    for (auto& v : g.ramps[0].mesh.vertices) top = std::max(top, v.y);
    EXPECT_NEAR(top, 5.0f + 2.0f + 0.8f, 0.3f);  // road height at the ramp's end plus the ramp
}

TEST(TrackBuilderTest, BadLayoutsNameFileFieldAndValue) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"points": [[0,0,0]]})", "test.json: points: needs at least 2 distinct points, got 1"},
        // Ten copies of one point: a race that would be won on its first frame.
        {R"({"points": [[5,0,5],[5,0,5],[5,0,5],[5,0,5],[5,0,5],[5,0,5],[5,0,5],[5,0,5],[5,0,5],[5,0,5]]})",
         "test.json: points: needs at least 2 distinct points, got 1"},
        {R"({"closed": true, "points": [[0,0,0],[0,0,90],[0,0,90]]})",
         "test.json: points: needs at least 3 distinct points, got 2"},
        {R"({"points": [[0,0,0],[0,0,20]]})",
         "test.json: points: makes a centre line of 20 m, shorter than the 30 m a race needs"},
        {R"({"points": [[0,0,0],[0,0,90]], "spawnAt": 95})",
         "test.json: spawnAt: lies beyond the end of the 90 m centre line"},
        {R"({"points": [[0,0,0],[0,0,90]], "finishAt": 120})",
         "test.json: finishAt: lies beyond the end of the 90 m centre line"},
        {R"({"points": [[0,0,0],[0,0,90]], "sampleSpacing": -1})",
         "test.json: sampleSpacing: must lie within 0.5..50, got -1"},
        // Sizes that sent the builder out of memory or into undefined float-to-int conversions.
        {R"({"points": [[0,0,0],[0,0,100]], "sampleSpacing": 0.000001})",
         "test.json: sampleSpacing: must lie within 0.5..50, got 1e-06"},
        {R"({"path": [{"straight": 1e12}]})",
         "test.json: path[0].straight: must be a positive number up to 50000, got 1000000000000.0"},
        {R"({"points": [[0,0,0],[0,0,1e30]]})",
         "test.json: points[1][2]: must lie within -10000..10000 m, got 1e+30"},
        {R"({"path": [{"straight": 40000}, {"straight": 40000}, {"straight": 10}]})",
         "test.json: path[2]: takes the path past 50000 m"},
        {R"({"points": [[0,0,0],[0,0,90]], "waypointSpacing": 0.00001})",
         "test.json: waypointSpacing: must lie within 1..1000, got 1e-05"},
        {R"({"points": [[0,0,0],[0,0,90]], "hazards": [{"count": 100000}]})",
         "test.json: hazards[0].count: must be from 1 to 16, got 100000"},
        {R"({"points": [[0,0,0],[0,0,90]], "ramp": []})", "test.json: ramp: unknown field"},
        {R"({"points": [[0,0,0],{"p": [0,0,90], "width": "wide"}]})",
         "test.json: points[1].width: must be a number"},
        {R"({"points": [[0,0,0],[0,0,90]], "pickups": [{"missile": 3}]})",
         "test.json: pickups[0].missile: must be 0, 1 or 2"},
        {R"({"points": [[0,0,0],[0,0,90]], "hazards": [{"axis": "Spin"}]})",
         "test.json: hazards[0].axis: must be Yaw"},
        {R"({"points": [[0,0,0],[0,0,9000],[5000,0,9000]], "sampleSpacing": 0.5})",
         "test.json: sampleSpacing: cuts the 14000 m centre line into 28000 samples, more than the 20000 a "
         "track may have"},
        // A finish behind the grid was never reached by the karts on it; one just ahead of it was
        // won on the first frame.
        {R"({"points": [[0,0,0],[0,0,90]], "spawnAt": 6, "finishAt": 2})",
         "test.json: finishAt: puts the finish line -4 m from the spawn along the route; it must lie at "
         "least 10 m ahead of it"},
        {R"({"points": [[0,0,0],[0,0,90]], "spawnAt": 16, "finishAt": 17})",
         "test.json: finishAt: puts the finish line 1 m from the spawn"},
        {R"({"closed": true, "points": [[0,0,0],[40,0,40],[0,0,80],[-40,0,40]], "spawnAt": 16, "finishAt": 20})",
         "test.json: finishAt: puts the finish line 4 m from the spawn"},
        // An open road has no way back to its start; a loop races one to nine laps.
        {R"({"points": [[0,0,0],[0,0,90]], "laps": 2})",
         "test.json: laps: must be 1 on an open track (it has no way back to the start), got 2"},
        {R"({"closed": true, "points": [[0,0,0],[40,0,40],[0,0,80],[-40,0,40]], "laps": 0})",
         "test.json: laps: must be from 1 to 9, got 0"},
        // Short open road: the line 40 m (at most half the road) before its end lies behind a late grid.
        {R"({"points": [[0,0,0],[0,0,35]], "spawnAt": 25})",
         "test.json: spawnAt: puts the finish line -7.5 m from the spawn"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A grid slot on a ramp stands on its slope: at road height a kart stuck inside the ramp (two of
// 64 bench karts on level 1 never finished).
TEST(TrackBuilderTest, GridPlacesOnARampStandOnIt) {
    TrackGeometry g = BuildTrackGeometry(Parse(
        R"({"points": [[0,0,0],[0,0,100]], "spawnAt": 20, "ramps": [{"at": 15, "length": 10, "height": 2}]})"));
    EXPECT_NEAR(g.spawn.position.y, 0.6f + 1.0f, 0.05f);                       // half way up
    EXPECT_NEAR(g.GridPoseAt(20, 3.5f, 0.7f).position.y, 0.7f + 1.0f, 0.05f);  // a wheel on its edge
    EXPECT_NEAR(g.GridPoseAt(20, 4.5f, 0.7f).position.y, 0.7f, 0.05f);         // beside it
    EXPECT_NEAR(g.GridPoseAt(40, 0, 0.7f).position.y, 0.7f, 0.05f);            // past it
}

// Both are documented track fields; the key check used to refuse them as unknown.
TEST(TrackBuilderTest, LanesAndRunOffComeFromTheFile) {
    TrackLayout t = Parse(R"({"points": [[0,0,0],[0,0,100]], "runOff": 10, "laneOffsets": [-2.5, 2.5]})");
    EXPECT_EQ(t.laneOffsets, (std::vector<float>{-2.5f, 2.5f}));
    EXPECT_NEAR(BuildTrackGeometry(t).finish.position.z, 90.0f, 0.1f);
}

TEST(TrackBuilderTest, PathWalksStraightsAndArcs) {
    // Four right-hand quarter turns of radius 20 between 40 m straights close a loop.
    TrackLayout t = Parse(R"({"closed": true, "path": [
        {"straight": 40}, {"turn": 90, "radius": 20}, {"straight": 40}, {"turn": 90, "radius": 20},
        {"straight": 40}, {"turn": 90, "radius": 20}, {"straight": 40, "climb": 0}, {"turn": 90, "radius": 20}]})");
    TrackGeometry g = BuildTrackGeometry(t);
    float expected = 4 * 40 + 2 * math::kPi * 20;
    EXPECT_NEAR(g.length, expected, expected * 0.02f);
    // The first turn goes right: towards +x from a +z start.
    TrackSample s = g.SampleAt(40 + 31.4f);
    EXPECT_GT(s.center.x, 15.0f);
    EXPECT_NEAR(s.forward.x, 1.0f, 0.05f);
    TrackLayout climb =
        Parse(R"({"path": [{"straight": 50, "climb": 5}, {"turn": -45, "radius": 30, "climb": -5}]})");
    TrackGeometry cg = BuildTrackGeometry(climb);
    EXPECT_NEAR(cg.SampleAt(50).center.y, 5.0f, 0.3f);
    EXPECT_LT(cg.SampleAt(cg.length).center.x, -5.0f);  // a negative turn goes left
}

TEST(TrackBuilderTest, EveryShippedLayoutLoadsAndBuilds) {
    std::vector<std::string> files = {"freemode.json"};
    for (int i = 1; i <= 11; ++i)
        files.push_back((i < 10 ? "level0" : "level") + std::to_string(i) + ".json");
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        TrackLayout t = LoadTrackLayout(std::string(KART_CONTENT_DIR) + "/tracks/" + f);
        TrackGeometry g = BuildTrackGeometry(t);
        EXPECT_GT(g.length, 500.0f);
        EXPECT_GT(g.waypoints.size(), 20u);
        EXPECT_FALSE(t.aiKarts.empty());
        for (const Vec3& v : g.road.vertices) ASSERT_TRUE(math::IsFinite(v));
        // Loops must close without a seam: the last sample sits next to the first.
        if (t.closed) {
            EXPECT_LT(math::Distance(g.samples.front().center, g.samples.back().center), 3.0f);
        }
        // Placements lie on the track.
        for (const auto& r : t.ramps) EXPECT_LT(r.at, g.length);
        for (const auto& p : t.pickups) EXPECT_LT(p.at, g.length);
    }
}

TEST(TrackBuilderTest, CurbsAndShouldersLieOutsideTheRoad) {
    TrackLayout t = Parse(R"({"points": [[0,0,0],[0,0,100]], "shoulder": 3})");
    TrackGeometry g = BuildTrackGeometry(t);
    auto widest = [](const MeshData& m) {
        float w = 0;
        for (const Vec3& v : m.vertices) w = std::max(w, std::fabs(v.x));
        return w;
    };
    float narrowest = 1e9f;
    for (const Vec3& v : g.shoulders.vertices) narrowest = std::min(narrowest, std::fabs(v.x));
    EXPECT_NEAR(widest(g.road), 6.0f, 0.01f);
    EXPECT_NEAR(widest(g.curbs), 6.0f + 0.8f, 0.01f);
    EXPECT_NEAR(narrowest, 6.0f + 0.8f, 0.01f);
}

namespace {
// A texture coordinate along the track (`axis` 1: v, 0: u) over each of the two strips a mesh
// has (one per side): where it ends, and its worst step backwards.
struct AlongRun {
    float end[2];
    float worstStepBack = 0;
};
AlongRun Along(const MeshData& m, int axis) {
    AlongRun r{};
    const size_t half = m.uvs.size() / 2;
    for (size_t side = 0; side < 2; ++side) {
        const size_t from = side * half, to = from + half;
        r.end[side] = m.uvs[to - 1][axis];
        for (size_t i = from + 1; i < to; ++i)
            r.worstStepBack = std::max(r.worstStepBack, m.uvs[i - 1][axis] - m.uvs[i][axis]);
    }
    return r;
}
}  // namespace

TEST(TrackBuilderTest, TexturesRunAlongTheirOwnLineAndLoopsCloseOnWholeTiles) {
    // A circle of about 40 m radius, 12 m wide, with walls and kerbs.
    TrackLayout t = Parse(R"({"closed": true, "shoulder": 2, "points": [
        [0,0,-40], [40,0,0], [0,0,40], [-40,0,0]]})");
    TrackGeometry g = BuildTrackGeometry(t);
    const float tile = 6.0f;  // metres of one road tile along the centre line
    float worst = 0;
    for (size_t i = 1; i < g.road.uvs.size(); ++i)
        worst = std::max(worst, g.road.uvs[i - 1].y - g.road.uvs[i].y);
    const float last = g.road.uvs.back().y;
    EXPECT_FLOAT_EQ(g.road.uvs.front().y, 0.0f);
    EXPECT_NEAR(last, g.length / tile, 0.5f);
    EXPECT_FLOAT_EQ(last, std::round(last)) << "the seam at the start would cut a stripe";
    EXPECT_LE(worst, 1e-4f) << "a quad runs the texture backwards";

    // The two walls: one round the inside of the circle, one round the outside. Each measures its
    // own length, so its blocks keep their size instead of stretching with the offset.
    const AlongRun walls = Along(g.walls, 0);
    const float inner = std::min(walls.end[0], walls.end[1]), outer = std::max(walls.end[0], walls.end[1]);
    const float radius = g.length / (2 * math::kPi), wallOffset = 6.0f + g.edge;
    EXPECT_NEAR(outer / inner, (radius + wallOffset) / (radius - wallOffset), 0.08f);
    EXPECT_FLOAT_EQ(inner, std::round(inner));
    EXPECT_FLOAT_EQ(outer, std::round(outer));
    EXPECT_LE(walls.worstStepBack, 1e-4f);
    EXPECT_LE(Along(g.curbs, 1).worstStepBack, 1e-4f);
    EXPECT_LE(Along(g.shoulders, 1).worstStepBack, 1e-4f);
}

TEST(TrackBuilderTest, FreeRoamGroundIsFencedByInwardFacesOnWholeTiles) {
    TrackLayout t = Parse(R"({"points": [[0,0,0],[0,0,100]], "walls": false,
        "arena": {"size": 100, "surface": "grass"}})");
    TrackGeometry g = BuildTrackGeometry(t);
    EXPECT_TRUE(g.walls.vertices.empty());
    ASSERT_EQ(g.fence.triangleCount(), 8u);  // a quad a side
    const Vec3 centre = (g.arena.vertices[0] + g.arena.vertices[3]) * 0.5f;
    for (size_t i = 0; i < g.fence.indices.size(); i += 3) {
        const Vec3 a = g.fence.vertices[g.fence.indices[i]], b = g.fence.vertices[g.fence.indices[i + 1]],
                   c = g.fence.vertices[g.fence.indices[i + 2]];
        // The face the renderer keeps must look at the inside of the square.
        const Vec3 front = math::Cross(b - a, c - a);
        EXPECT_GT(math::Dot(front, centre - (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
    }
    for (const Vec2& uv : g.fence.uvs) EXPECT_FLOAT_EQ(uv.x, std::round(uv.x)) << "tiles meet at the corners";
    EXPECT_LE(g.boundsMin.x, centre.x - 50 + 1e-3f);
    EXPECT_GE(g.boundsMax.y, g.arena.vertices[0].y + 2.5f - 1e-3f);
}

TEST(TrackBuilderTest, SplitByCellsKeepsOrderAndSharesVerticesWithinAPiece) {
    // Four triangles: two in cell (1, 0), one in (0, 0) between them in the mesh, one in (0, 1).
    // Vertex 1 is shared across cells, vertex 2 by both triangles of (1, 0).
    MeshData m;
    m.vertices = {{12, 0, 1}, {10.5f, 0, 1}, {12, 0, 3}, {1, 0, 1}, {2, 0, 2},
                  {14, 0, 2}, {1, 0, 12},    {2, 0, 14}, {3, 0, 16}};
    m.uvs = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}};
    m.indices = {0, 1, 2, 3, 4, 1, 2, 5, 0, 6, 7, 8};
    const std::vector<MeshData> pieces = SplitByCells(m, 10.0f);
    ASSERT_EQ(pieces.size(), 3u);
    // Cells by x, then z: (0, 0), (0, 1), (1, 0).
    const std::vector<std::vector<float>> uvs = {{3, 4, 1}, {6, 7, 8}, {0, 1, 2, 5}};
    const std::vector<std::vector<uint32_t>> indices = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2, 2, 3, 0}};
    for (size_t p = 0; p < pieces.size(); ++p) {
        SCOPED_TRACE(p);
        std::vector<float> firstUse;
        for (const Vec2& uv : pieces[p].uvs) firstUse.push_back(uv.x);
        EXPECT_EQ(firstUse, uvs[p]);
        EXPECT_EQ(pieces[p].indices, indices[p]);
        EXPECT_EQ(pieces[p].vertices.size(), pieces[p].uvs.size());
    }
}
