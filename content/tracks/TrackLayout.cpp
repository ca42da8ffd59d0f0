#include "content/tracks/TrackLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace content {
namespace {

using eng::JsonReader;

// Outer limits of any layout, far beyond our tracks (about 2 km long, within 1 km of the origin)
// but small enough that the builder's sample, waypoint and prop counts stay in memory and time.
constexpr float kMaxCoordinate = 10000;   // m from the origin, any axis
// Also the default upper limit of NonNegative, and so the limit for every `at` read by ReadSpot.
constexpr float kMaxTrackLength = 50000;  // m of centre line
// Also the default upper limit of Positive, and the most a single path step may climb or drop.
constexpr float kMaxSize = 1000;          // m: widths, offsets, radii of things placed on the road
// Shortest centre line a race can be run on: a start, some road, a finish.
constexpr float kMinTrackLength = 30;
// Samples of the centre line the builder may make (each carries road, curb, shoulder and wall
// vertices, their render and physics copies): our tracks have about a thousand.
constexpr float kMaxSamples = 20000;
// The least road from the grid to the finish line: nearer, a kart would finish as it sets off.
constexpr float kMinRaceDistance = 10;
// Points closer than this count as one.
constexpr float kSamePoint = 0.01f;

// %g drops trailing zeros, so limits read as 0.5 or 50000 in messages; from a million on it
// switches to exponent form (1e+06).
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// The fallback goes through the same check as a given value, so a default must itself be above 0
// and at most `max`.
float Positive(const JsonReader& r, std::string_view key, float fallback, float max = kMaxSize) {
    float v = r.Float(key, fallback);
    // Written as !(v > 0) rather than v <= 0 so that NaN, which fails every comparison, is refused
    // too.
    if (!(v > 0) || v > max)
        r[key].Fail("must be a positive number up to " + Num(max) + ", got " + r[key].value().dump());
    return v;
}

// Like Positive but 0 is allowed, for values where zero means "none" or "at the start", such as
// the shoulder width or a distance along the track.
float NonNegative(const JsonReader& r, std::string_view key, float fallback, float max = kMaxTrackLength) {
    float v = r.Float(key, fallback);
    if (v < 0 || v > max) r[key].Fail("must lie within 0.." + Num(max) + ", got " + r[key].value().dump());
    return v;
}

// Both ends are allowed values: "sampleSpacing" may be exactly 0.5 or exactly 50.
float Within(const JsonReader& r, std::string_view key, float fallback, float lo, float hi) {
    float v = r.Float(key, fallback);
    if (v < lo || v > hi)
        r[key].Fail("must lie within " + Num(lo) + ".." + Num(hi) + ", got " + r[key].value().dump());
    return v;
}

int WholeWithin(const JsonReader& r, std::string_view key, int fallback, int lo, int hi) {
    int v = r.Int(key, fallback);
    if (v < lo || v > hi)
        r[key].Fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                    std::to_string(v));
    return v;
}

// Checks each axis on its own so that the failure is reported on the array element at fault, not
// on the whole vector.
eng::Vec3 Position(const JsonReader& r) {
    eng::Vec3 p = r.AsVec3();
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i]) > kMaxCoordinate)
            r[static_cast<size_t>(i)].Fail("must lie within -" + Num(kMaxCoordinate) + ".." +
                                           Num(kMaxCoordinate) + " m, got " +
                                           r[static_cast<size_t>(i)].value().dump());
    return p;
}

// Shared by everything placed on the road except the AI karts. `at` is held to the general limit
// here, not to this track's length; for ramps, SampleAt later wraps it on a loop and clamps it on
// an open track.
void ReadSpot(const JsonReader& r, TrackSpot& s) {
    s.at = NonNegative(r, "at", 0);
    s.offset = Within(r, "offset", 0, -kMaxSize, kMaxSize);
}

// A missing key gives an empty list. Items keep their order, so an index into the result is also
// the index into the JSON array, which the start slot messages for aiKarts rely on.
template <class T, class F>
std::vector<T> ReadList(const JsonReader& top, std::string_view key, F&& readOne) {
    std::vector<T> out;
    if (!top.Has(key)) return out;
    for (const JsonReader& e : top[key].Elements()) {
        T item;
        readOne(e, item);
        out.push_back(item);
    }
    return out;
}

// A path is walked like a turtle: straights and arcs from a start pose, emitting control points
// every few metres. Heights change linearly over each piece ("climb"); width and bank carry on
// from piece to piece until changed.
std::vector<TrackPoint> WalkPath(const JsonReader& top) {
    std::vector<TrackPoint> out;
    eng::Vec3 pos(0.0f);
    // Heading in degrees: 0 looks along +z, 90 along +x. It holds the heading at the end of the
    // last piece, so the next one starts in line with it.
    float yaw = 0;
    if (top.Has("start")) {
        JsonReader st = top["start"];
        st.AllowKeys({"position", "yaw"});
        if (st.Has("position")) pos = Position(st["position"]);
        yaw = Within(st, "yaw", 0, -360, 360);
    }
    float width = 12, bank = 0;
    // The start is emitted once here and each step adds only points after its own start, so no
    // point is doubled where two pieces meet.
    out.push_back({pos, width, bank});
    const float pointSpacing = 12.0f;
    // Ground length of the pieces so far, climb left out. It is tested before each step, so
    // overshoot by the last piece is left to the length check in ParseTrackLayout. One piece adds
    // about 5,236 points at most: a full circle of 10,000 m radius, 62,832 m of arc at 12 m.
    float walked = 0;
    for (const JsonReader& step : top["path"].Elements()) {
        // Stop before a long path has been turned into points, not after.
        if (walked > kMaxTrackLength)
            step.Fail("takes the path past " + std::to_string(static_cast<long>(kMaxTrackLength)) + " m");
        step.AllowKeys({"straight", "turn", "radius", "climb", "width", "bank"});
        if (step.Has("width")) width = Positive(step, "width", width, 200);
        if (step.Has("bank")) {
            bank = step.Float("bank");
            if (bank < -45 || bank > 45) step["bank"].Fail("must lie within -45..45 degrees");
        }
        // The total rise over this piece in metres, not a slope. Unlike width and bank it falls
        // back to 0 on each step.
        float climb = Within(step, "climb", 0, -kMaxSize, kMaxSize);
        // The two are equal when both keys are present or both are missing, so this one test
        // refuses either case.
        if (step.Has("straight") == step.Has("turn")) step.Fail("needs either \"straight\" or \"turn\"");
        if (step.Has("straight")) {
            float len = Positive(step, "straight", 1, kMaxTrackLength);
            walked += len;
            // Rounded up, so points are never more than 12 m apart on the ground: 30 m gives 3
            // spans of 10 m, and 5 m gives one.
            int n = std::max(1, static_cast<int>(std::ceil(len / pointSpacing)));
            eng::Vec3 dir(std::sin(yaw * eng::math::kDeg2Rad), 0, std::cos(yaw * eng::math::kDeg2Rad));
            // Each point is measured from the piece's start instead of from the previous point, so
            // rounding errors don't add up along a long straight.
            eng::Vec3 from = pos;
            for (int i = 1; i <= n; ++i) {
                float f = static_cast<float>(i) / n;
                pos = from + dir * (len * f) + eng::Vec3(0, climb * f, 0);
                out.push_back({pos, width, bank});
            }
        } else {
            float angle = step.Float("turn");
            if (angle == 0 || std::fabs(angle) > 360)
                step["turn"].Fail("must be a non-zero angle up to 360 degrees");
            float radius = Positive(step, "radius", 30, kMaxCoordinate);
            float arc = std::fabs(angle) * eng::math::kDeg2Rad * radius;
            walked += arc;
            // At least two, so that even a short arc has a point in its middle; with its end point
            // alone the bend would be lost between the control points.
            int n = std::max(2, static_cast<int>(std::ceil(arc / pointSpacing)));
            float side = angle > 0 ? 1.0f : -1.0f;  // positive turns right
            // The turning centre lies `radius` along this vector, or against it for a left turn.
            // From the origin at yaw 0, a turn of 90 with radius 30 has its centre at (30, 0, 0);
            // at the end r is (0, 0, -1), which puts the point at (30, 0, 30).
            eng::Vec3 right(std::cos(yaw * eng::math::kDeg2Rad), 0, -std::sin(yaw * eng::math::kDeg2Rad));
            eng::Vec3 center = pos + right * (radius * side);
            float startYaw = yaw;
            // Kept apart because `pos` is overwritten in the loop; reading the height from it
            // would add the climb again at every point.
            float baseY = pos.y;
            for (int i = 1; i <= n; ++i) {
                float f = static_cast<float>(i) / n;
                float a = (startYaw + angle * f) * eng::math::kDeg2Rad;
                eng::Vec3 r(std::cos(a), 0, -std::sin(a));
                pos = center - r * (radius * side);
                pos.y = baseY + climb * f;
                out.push_back({pos, width, bank});
            }
            yaw = startYaw + angle;
        }
    }
    // A walked loop seldom lands exactly on its start, so an end within 3 m counts as the same
    // place. Keeping both would leave a tiny span at the join. A wider gap keeps its last point,
    // and Densify bridges it with the closing span.
    if (top.Bool("closed", false) && out.size() > 2 &&
        eng::math::Distance(out.front().position, out.back().position) < 3.0f)
        out.pop_back();  // the loop closes on its first point
    return out;
}

// The track's own settings: shape flags, laps, spacings, surfaces, lanes, the arena and props.
void ReadSettings(const JsonReader& top, TrackLayout& t) {
    t.name = top.String("name", t.file);
    t.closed = top.Bool("closed", false);
    t.laps = WholeWithin(top, "laps", t.closed ? kDefaultLoopLaps : 1, 1, kMaxLaps);
    if (!t.closed && t.laps != 1)
        top["laps"].Fail("must be 1 on an open track (it has no way back to the start), got " +
                         std::to_string(t.laps));
    t.sampleSpacing = Within(top, "sampleSpacing", 2.0f, 0.5f, 50);
    t.walls = top.Bool("walls", true);
    t.wallHeight = Positive(top, "wallHeight", 1.6f, 100);
    t.shoulder = NonNegative(top, "shoulder", 3.0f, 100);
    t.roadSurface = top.String("roadSurface", "asphalt");
    t.shoulderSurface = top.String("shoulderSurface", "grass");
    t.spawnAt = NonNegative(top, "spawnAt", 6.0f);
    t.finishAt = Within(top, "finishAt", -1.0f, -1, kMaxTrackLength);
    t.runOff = Within(top, "runOff", 40.0f, 4, kMaxSize);
    t.waypointSpacing = Within(top, "waypointSpacing", 12.0f, 1, kMaxSize);
    t.waypointRadius = Positive(top, "waypointRadius", 6.0f);
    t.checkpointSpacing = Within(top, "checkpointSpacing", 30.0f, 5, kMaxSize);
    if (top.Has("laneOffsets")) {
        t.laneOffsets.clear();
        for (const JsonReader& o : top["laneOffsets"].Elements()) {
            const float v = o.AsFloat();
            if (std::fabs(v) > 20 || t.laneOffsets.size() >= 8)
                o.Fail("must be at most 8 offsets within -20..20 m, got " + o.value().dump());
            t.laneOffsets.push_back(v);
        }
        if (t.laneOffsets.empty()) top["laneOffsets"].Fail("needs at least one lane");
    }
    if (top.Has("killHeight")) t.killHeight = Within(top, "killHeight", 0, -kMaxCoordinate, kMaxCoordinate);
    t.propSeed = top.Int("propSeed", 1);
    if (top.Has("arena")) {
        JsonReader a = top["arena"];
        a.AllowKeys({"size", "surface"});
        t.arenaSize = Positive(a, "size", 200, 5000);
        t.arenaSurface = a.String("surface", "grass");
    }
    t.propDensity = NonNegative(top, "propDensity", 0.04f, 1);
}

// The centre line: explicit control points, or a path walked from a start pose.
void ReadCentreLine(const JsonReader& top, TrackLayout& t) {
    if (top.Has("points") == top.Has("path")) top.Fail("needs either \"points\" or \"path\" (not both)");
    if (top.Has("points")) {
        for (const JsonReader& p : top["points"].Elements()) {
            TrackPoint pt;
            if (p.IsArray()) {
                pt.position = Position(p);
            } else {
                p.AllowKeys({"p", "width", "bank"});
                pt.position = Position(p["p"]);
                pt.width = Positive(p, "width", 12.0f, 200);
                pt.bank = p.Float("bank", 0.0f);
                if (pt.bank < -45 || pt.bank > 45) p["bank"].Fail("must lie within -45..45 degrees");
            }
            t.points.push_back(pt);
        }
    } else {
        t.points = WalkPath(top);
    }
}

// A centre line a race can be built on and run: not too long for memory, not too short to race,
// with the spawn and the finish on it and the finish far enough ahead.
void CheckCentreLine(const JsonReader& top, const TrackLayout& t) {
    float length = 0;
    for (size_t i = 1; i < t.points.size(); ++i)
        length += eng::math::Distance(t.points[i - 1].position, t.points[i].position);
    if (length > kMaxTrackLength)
        top[top.Has("points") ? "points" : "path"].Fail(
            "makes a centre line of " + std::to_string(static_cast<long>(length)) + " m, longer than " +
            std::to_string(static_cast<long>(kMaxTrackLength)) + " m");
    const char* route = top.Has("points") ? "points" : "path";
    // 90,000 samples (45 km at half a metre) took 1.5 GB to build, more than a phone's browser has.
    if (length / t.sampleSpacing > kMaxSamples)
        top[top.Has("sampleSpacing") ? "sampleSpacing" : route].Fail(
            "cuts the " + Num(length) + " m centre line into " + Num(std::ceil(length / t.sampleSpacing)) +
            " samples, more than the " + Num(kMaxSamples) + " a track may have; space them wider");
    // Ten copies of one point are one point: a race on it would end on its first frame.
    size_t distinct = t.points.empty() ? 0 : 1;
    for (size_t i = 1; i < t.points.size(); ++i)
        if (eng::math::Distance(t.points[i - 1].position, t.points[i].position) > kSamePoint) ++distinct;
    if (distinct < (t.closed ? 3u : 2u))
        top[route].Fail(std::string("needs at least ") + (t.closed ? "3" : "2") + " distinct points, got " +
                        std::to_string(distinct));
    if (length < kMinTrackLength)
        top[route].Fail("makes a centre line of " + Num(length) + " m, shorter than the " +
                        Num(kMinTrackLength) + " m a race needs");
    if (t.spawnAt >= length)
        top["spawnAt"].Fail("lies beyond the end of the " + Num(length) + " m centre line");
    if (t.finishAt > length)
        top["finishAt"].Fail("lies beyond the end of the " + Num(length) + " m centre line");
    {
        // Where the builder puts the line (a loop's centre line closes back to its first point),
        // and how far a kart drives from the spawn to reach it.
        const float lap =
            t.closed ? length + eng::math::Distance(t.points.back().position, t.points.front().position)
                     : length;
        const float finish =
            t.finishAt >= 0 ? t.finishAt : lap - (t.closed ? 4.0f : std::min(t.runOff, lap * 0.5f));
        float race = finish - t.spawnAt;
        if (t.closed && race <= 0) race += lap;
        if (race < kMinRaceDistance)
            top[top.Has("finishAt")  ? "finishAt"
                : top.Has("spawnAt") ? "spawnAt"
                                     : route]
                .Fail("puts the finish line " + Num(race) +
                      " m from the spawn along the route; it must lie at least " + Num(kMinRaceDistance) +
                      " m ahead of it");
    }
}

// What is placed along the road.
void ReadPlacements(const JsonReader& top, TrackLayout& t) {
    t.ramps = ReadList<RampSpec>(top, "ramps", [](const JsonReader& r, RampSpec& s) {
        r.AllowKeys({"at", "offset", "length", "width", "height"});
        ReadSpot(r, s);
        s.length = Positive(r, "length", 8, 100);
        s.width = Positive(r, "width", 6, 100);
        s.height = Positive(r, "height", 1.5f, 50);
    });
    t.boostPads = ReadList<BoostPadSpec>(top, "boostPads", [](const JsonReader& r, BoostPadSpec& s) {
        r.AllowKeys({"at", "offset", "amount", "force", "delay", "continuous"});
        ReadSpot(r, s);
        s.amount = NonNegative(r, "amount", 1, 100);
        s.force = NonNegative(r, "force", 4, 1000);
        s.delay = NonNegative(r, "delay", 1, 3600);
        s.continuous = r.Bool("continuous", false);
    });
    t.itemBoxes = ReadList<ItemBoxSpec>(top, "itemBoxes", [](const JsonReader& r, ItemBoxSpec& s) {
        r.AllowKeys({"at", "offset", "offsets", "item", "ammo", "cooldown"});
        ReadSpot(r, s);
        if (r.Has("offsets"))
            for (const JsonReader& o : r["offsets"].Elements()) {
                s.offsets.push_back(o.AsFloat());
                if (std::fabs(s.offsets.back()) > kMaxSize || s.offsets.size() > 16)
                    o.Fail("must be at most 16 offsets within -1000..1000 m, got " + o.value().dump());
            }
        if (s.offsets.empty()) s.offsets.push_back(s.offset);
        s.item = r.String("item", "");
        s.ammo = WholeWithin(r, "ammo", 1, 1, 99);
        s.cooldown = NonNegative(r, "cooldown", 2, 3600);
    });
    t.hazards = ReadList<HazardSpec>(top, "hazards", [](const JsonReader& r, HazardSpec& s) {
        r.AllowKeys({"at", "offset", "axis", "count", "radius"});
        ReadSpot(r, s);
        s.axis = r.String("axis", "Yaw");
        if (s.axis != "Yaw" && s.axis != "Pitch" && s.axis != "Roll")
            r["axis"].Fail("must be Yaw, Pitch or Roll, got \"" + s.axis + "\"");
        s.count = WholeWithin(r, "count", 1, 1, 16);
        s.radius = Positive(r, "radius", 1.2f, 50);
    });
    t.pickups = ReadList<PickupSpec>(top, "pickups", [](const JsonReader& r, PickupSpec& s) {
        r.AllowKeys({"at", "offset", "missile"});
        ReadSpot(r, s);
        s.missile = r.Int("missile", 0);
        if (s.missile < 0 || s.missile > 2)
            r["missile"].Fail("must be 0, 1 or 2, got " + std::to_string(s.missile));
    });
}

// The computer karts and their start slots.
void ReadComputerKarts(const JsonReader& top, TrackLayout& t) {
    t.aiKarts = ReadList<AiKartSpec>(top, "aiKarts", [](const JsonReader& r, AiKartSpec& s) {
        r.AllowKeys({"vehicle", "drift", "offset", "behind", "skill", "driver"});
        s.vehicle = r.Int("vehicle", 1);
        if (s.vehicle < 1)
            r["vehicle"].Fail("must be a vehicle number from 1, got " + std::to_string(s.vehicle));
        s.drift = r.Bool("drift", false);
        s.offset = Within(r, "offset", 0, -kMaxSize, kMaxSize);
        s.behind = Within(r, "behind", 4, -kMaxSize, kMaxSize);
        s.skill = Positive(r, "skill", 1, 5);
        s.driver = r.String("driver", "");
    });
    if (t.aiKarts.size() > 32)
        top["aiKarts"].Fail("must list at most 32 karts, got " + std::to_string(t.aiKarts.size()));
    // Every kart on a start slot of its own, the player's on the spawn included: two karts closer
    // than a kart's width side by side and its length one behind the other would start inside
    // each other.
    constexpr float kSlotWidth = 2, kSlotLength = 3;  // m
    for (size_t j = 0; j < t.aiKarts.size(); ++j) {
        const AiKartSpec& k = t.aiKarts[j];
        auto clash = [&](float offset, float behind) {
            return std::fabs(k.offset - offset) < kSlotWidth && std::fabs(k.behind - behind) < kSlotLength;
        };
        std::string other = clash(0, 0) ? "the player's" : "";
        for (size_t i = 0; i < j && other.empty(); ++i)
            if (clash(t.aiKarts[i].offset, t.aiKarts[i].behind))
                other = "aiKarts[" + std::to_string(i) + "]'s";
        if (!other.empty())
            top["aiKarts"][j].Fail("stands on " + other + " start slot (karts need " + Num(kSlotWidth) +
                                   " m side by side or " + Num(kSlotLength) + " m one behind the other)");
    }
}

}  // namespace

TrackLayout ParseTrackLayout(const std::string& file, const eng::Json& json) {
    JsonReader top(file, json);
    top.AllowKeys({"name",
                   "closed",
                   "laps",
                   "points",
                   "start",
                   "path",
                   "sampleSpacing",
                   "walls",
                   "wallHeight",
                   "shoulder",
                   "roadSurface",
                   "shoulderSurface",
                   "spawnAt",
                   "finishAt",
                   "waypointSpacing",
                   "waypointRadius",
                   "ramps",
                   "boostPads",
                   "itemBoxes",
                   "hazards",
                   "pickups",
                   "aiKarts",
                   "propSeed",
                   "propDensity",
                   "arena",
                   "checkpointSpacing",
                   "killHeight",
                   "laneOffsets",
                   "runOff"});
    TrackLayout t;
    t.file = file;
    ReadSettings(top, t);
    ReadCentreLine(top, t);
    CheckCentreLine(top, t);
    ReadPlacements(top, t);
    ReadComputerKarts(top, t);
    return t;
}

// The path doubles as the layout's `file`, and as its name when the JSON gives none.
TrackLayout LoadTrackLayout(const std::string& path) {
    return ParseTrackLayout(path, eng::JsonReader::ParseFile(path));
}

}  // namespace content
