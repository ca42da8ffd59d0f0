#include "content/tracks/TrackLayout.h"

#include <cmath>

namespace content {
namespace {

using eng::JsonReader;

float Positive(const JsonReader& r, std::string_view key, float fallback) {
    float v = r.Float(key, fallback);
    if (!(v > 0)) r[key].Fail("must be a positive number, got " + r[key].value().dump());
    return v;
}

float NonNegative(const JsonReader& r, std::string_view key, float fallback) {
    float v = r.Float(key, fallback);
    if (v < 0) r[key].Fail("must not be negative, got " + r[key].value().dump());
    return v;
}

void ReadSpot(const JsonReader& r, TrackSpot& s) {
    s.at = NonNegative(r, "at", 0);
    s.offset = r.Float("offset", 0);
}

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
    float yaw = 0;
    if (top.Has("start")) {
        JsonReader st = top["start"];
        st.AllowKeys({"position", "yaw"});
        pos = st.Vector("position", pos);
        yaw = st.Float("yaw", 0);
    }
    float width = 12, bank = 0;
    out.push_back({pos, width, bank});
    const float pointSpacing = 12.0f;
    for (const JsonReader& step : top["path"].Elements()) {
        step.AllowKeys({"straight", "turn", "radius", "climb", "width", "bank"});
        if (step.Has("width")) width = Positive(step, "width", width);
        if (step.Has("bank")) {
            bank = step.Float("bank");
            if (bank < -45 || bank > 45) step["bank"].Fail("must lie within -45..45 degrees");
        }
        float climb = step.Float("climb", 0);
        if (step.Has("straight") == step.Has("turn")) step.Fail("needs either \"straight\" or \"turn\"");
        if (step.Has("straight")) {
            float len = Positive(step, "straight", 1);
            int n = std::max(1, static_cast<int>(std::ceil(len / pointSpacing)));
            eng::Vec3 dir(std::sin(yaw * eng::math::kDeg2Rad), 0, std::cos(yaw * eng::math::kDeg2Rad));
            eng::Vec3 from = pos;
            for (int i = 1; i <= n; ++i) {
                float f = static_cast<float>(i) / n;
                pos = from + dir * (len * f) + eng::Vec3(0, climb * f, 0);
                out.push_back({pos, width, bank});
            }
        } else {
            float angle = step.Float("turn");
            if (angle == 0 || std::fabs(angle) > 360) step["turn"].Fail("must be a non-zero angle up to 360 degrees");
            float radius = Positive(step, "radius", 30);
            float arc = std::fabs(angle) * eng::math::kDeg2Rad * radius;
            int n = std::max(2, static_cast<int>(std::ceil(arc / pointSpacing)));
            float side = angle > 0 ? 1.0f : -1.0f;  // positive turns right
            eng::Vec3 right(std::cos(yaw * eng::math::kDeg2Rad), 0, -std::sin(yaw * eng::math::kDeg2Rad));
            eng::Vec3 center = pos + right * (radius * side);
            float startYaw = yaw;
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
    if (top.Bool("closed", false) && out.size() > 2 && eng::math::Distance(out.front().position, out.back().position) < 3.0f)
        out.pop_back();  // the loop closes on its first point
    return out;
}

}  // namespace

TrackLayout ParseTrackLayout(const std::string& file, const eng::Json& json) {
    JsonReader top(file, json);
    top.AllowKeys({"name", "closed", "points", "start", "path", "sampleSpacing", "walls", "wallHeight", "shoulder", "roadSurface",
                   "shoulderSurface", "spawnAt", "finishAt", "waypointSpacing", "waypointRadius", "ramps",
                   "boostPads", "itemBoxes", "hazards", "pickups", "aiKarts", "propSeed", "propDensity", "arena"});
    TrackLayout t;
    t.file = file;
    t.name = top.String("name", file);
    t.closed = top.Bool("closed", false);
    t.sampleSpacing = Positive(top, "sampleSpacing", 2.0f);
    t.walls = top.Bool("walls", true);
    t.wallHeight = Positive(top, "wallHeight", 1.2f);
    t.shoulder = NonNegative(top, "shoulder", 3.0f);
    t.roadSurface = top.String("roadSurface", "asphalt");
    t.shoulderSurface = top.String("shoulderSurface", "grass");
    t.spawnAt = NonNegative(top, "spawnAt", 6.0f);
    t.finishAt = top.Float("finishAt", -1.0f);
    t.waypointSpacing = Positive(top, "waypointSpacing", 12.0f);
    t.waypointRadius = Positive(top, "waypointRadius", 6.0f);
    t.propSeed = top.Int("propSeed", 1);
    if (top.Has("arena")) {
        JsonReader a = top["arena"];
        a.AllowKeys({"size", "surface"});
        t.arenaSize = Positive(a, "size", 200);
        t.arenaSurface = a.String("surface", "grass");
    }
    t.propDensity = NonNegative(top, "propDensity", 0.04f);

    if (top.Has("points") == top.Has("path")) top.Fail("needs either \"points\" or \"path\" (not both)");
    if (top.Has("points")) {
        for (const JsonReader& p : top["points"].Elements()) {
            TrackPoint pt;
            if (p.IsArray()) {
                pt.position = p.AsVec3();
            } else {
                p.AllowKeys({"p", "width", "bank"});
                pt.position = p.Vector("p");
                pt.width = Positive(p, "width", 12.0f);
                pt.bank = p.Float("bank", 0.0f);
                if (pt.bank < -45 || pt.bank > 45) p["bank"].Fail("must lie within -45..45 degrees");
            }
            t.points.push_back(pt);
        }
    } else {
        t.points = WalkPath(top);
    }
    if (t.points.size() < (t.closed ? 3u : 2u))
        top[top.Has("points") ? "points" : "path"].Fail(std::string("needs at least ") + (t.closed ? "3" : "2") + " points, got " +
                           std::to_string(t.points.size()));

    t.ramps = ReadList<RampSpec>(top, "ramps", [](const JsonReader& r, RampSpec& s) {
        r.AllowKeys({"at", "offset", "length", "width", "height"});
        ReadSpot(r, s);
        s.length = Positive(r, "length", 8);
        s.width = Positive(r, "width", 6);
        s.height = Positive(r, "height", 1.5f);
    });
    t.boostPads = ReadList<BoostPadSpec>(top, "boostPads", [](const JsonReader& r, BoostPadSpec& s) {
        r.AllowKeys({"at", "offset", "amount", "force", "delay", "continuous"});
        ReadSpot(r, s);
        s.amount = NonNegative(r, "amount", 1);
        s.force = NonNegative(r, "force", 4);
        s.delay = NonNegative(r, "delay", 1);
        s.continuous = r.Bool("continuous", false);
    });
    t.itemBoxes = ReadList<ItemBoxSpec>(top, "itemBoxes", [](const JsonReader& r, ItemBoxSpec& s) {
        r.AllowKeys({"at", "offset", "offsets", "item", "ammo", "cooldown"});
        ReadSpot(r, s);
        if (r.Has("offsets"))
            for (const JsonReader& o : r["offsets"].Elements()) s.offsets.push_back(o.AsFloat());
        if (s.offsets.empty()) s.offsets.push_back(s.offset);
        s.item = r.String("item", "");
        s.ammo = r.Int("ammo", 1);
        if (s.ammo < 1) r["ammo"].Fail("must be at least 1, got " + std::to_string(s.ammo));
        s.cooldown = NonNegative(r, "cooldown", 2);
    });
    t.hazards = ReadList<HazardSpec>(top, "hazards", [](const JsonReader& r, HazardSpec& s) {
        r.AllowKeys({"at", "offset", "axis", "count", "radius"});
        ReadSpot(r, s);
        s.axis = r.String("axis", "Yaw");
        if (s.axis != "Yaw" && s.axis != "Pitch" && s.axis != "Roll")
            r["axis"].Fail("must be Yaw, Pitch or Roll, got \"" + s.axis + "\"");
        s.count = r.Int("count", 1);
        s.radius = Positive(r, "radius", 1.2f);
    });
    t.pickups = ReadList<PickupSpec>(top, "pickups", [](const JsonReader& r, PickupSpec& s) {
        r.AllowKeys({"at", "offset", "missile"});
        ReadSpot(r, s);
        s.missile = r.Int("missile", 0);
        if (s.missile < 0 || s.missile > 2) r["missile"].Fail("must be 0, 1 or 2, got " + std::to_string(s.missile));
    });
    t.aiKarts = ReadList<AiKartSpec>(top, "aiKarts", [](const JsonReader& r, AiKartSpec& s) {
        r.AllowKeys({"vehicle", "drift", "offset", "behind", "skill"});
        s.vehicle = r.Int("vehicle", 1);
        if (s.vehicle < 1) r["vehicle"].Fail("must be a vehicle number from 1, got " + std::to_string(s.vehicle));
        s.drift = r.Bool("drift", false);
        s.offset = r.Float("offset", 0);
        s.behind = r.Float("behind", 4);
        s.skill = Positive(r, "skill", 1);
    });
    return t;
}

TrackLayout LoadTrackLayout(const std::string& path) { return ParseTrackLayout(path, eng::JsonReader::ParseFile(path)); }

}  // namespace content
