#include "content/tracks/TrackLayout.h"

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

}  // namespace

TrackLayout ParseTrackLayout(const std::string& file, const eng::Json& json) {
    JsonReader top(file, json);
    top.AllowKeys({"name", "closed", "points", "sampleSpacing", "walls", "wallHeight", "shoulder", "roadSurface",
                   "shoulderSurface", "spawnAt", "finishAt", "waypointSpacing", "waypointRadius", "ramps",
                   "boostPads", "itemBoxes", "hazards", "pickups", "aiKarts", "propSeed", "propDensity"});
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
    t.propDensity = NonNegative(top, "propDensity", 0.04f);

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
    if (t.points.size() < (t.closed ? 3u : 2u))
        top["points"].Fail(std::string("needs at least ") + (t.closed ? "3" : "2") + " points, got " +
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
