#include "content/data/Surfaces.h"

#include "kart/KartFieldJson.h"

namespace content {

namespace {
// A number of a surface, within its tuning range.
float Tuned(const eng::JsonReader& r, const char* key, float fallback) {
    const float v = r.Float(key, fallback);
    // The range check knows the field but not the file; catching its FieldError and failing
    // through the reader adds where the value stands.
    try {
        Torvane::CheckTuningRange(key, v);
    } catch (const Torvane::FieldError& e) {
        r[key].Fail(e.what());
    }
    return v;
}
}  // namespace

SurfaceTable ParseSurfaces(const std::string& file, const eng::Json& json) {
    eng::JsonReader top(file, json);
    top.AllowKeys({"surfaces"});
    eng::JsonReader list = top["surfaces"];
    list.RequireObject();
    SurfaceTable table;
    // The raw JSON object supplies the keys, while each value is fetched through the reader so
    // that errors carry its path.
    for (auto it = list.value().begin(); it != list.value().end(); ++it) {
        eng::JsonReader r = list[it.key()];
        r.AllowKeys({"friction", "speed", "alwaysSlide", "useColliderFriction", "tire", "mark", "spray",
                     "sprayColor"});
        SurfaceInfo s;
        // Each surface gets a preset of its own, but copies of a SurfaceInfo share it: a change
        // through one copy shows in all.
        s.preset = std::make_shared<Torvane::GroundSurfacePreset>();
        s.preset->friction = Tuned(r, "friction", 1);
        s.preset->speed = Tuned(r, "speed", 1);
        s.preset->alwaysSlide = r.Bool("alwaysSlide", false);
        s.preset->useColliderFriction = r.Bool("useColliderFriction", false);
        s.tire = r.String("tire", "asphalt");
        // The tyre sounds there are; another name played asphalt's without a word.
        if (s.tire != "asphalt" && s.tire != "dirt" && s.tire != "grass")
            r["tire"].Fail("must be asphalt, dirt or grass, got \"" + s.tire + "\"");
        if (r.Has("mark")) s.mark = r["mark"].AsColor();
        // "dust" has no branch that assigns anything; it leaves the spray the preset starts out
        // with.
        const std::string spray = r.String("spray", "dust");
        if (spray == "none")
            s.preset->spray = Torvane::GroundSpray::None;
        else if (spray == "splash")
            s.preset->spray = Torvane::GroundSpray::Splash;
        else if (spray != "dust")
            r["spray"].Fail("must be dust, splash or none, got \"" + spray + "\"");
        if (r.Has("sprayColor")) s.preset->sprayColor = r["sprayColor"].AsColor();
        table.emplace(it.key(), std::move(s));
    }
    if (table.empty()) list.Fail("needs at least one surface");
    return table;
}

SurfaceTable LoadSurfaces(const std::string& path) {
    return ParseSurfaces(path, eng::ReadJsonFile(path));
}

const SurfaceInfo& FindSurface(const SurfaceTable& table, const std::string& name, const std::string& file,
                               const std::string& field) {
    auto it = table.find(name);
    // `file` and `field` come from the caller and tell where the name was used, not where surfaces
    // are defined.
    if (it == table.end()) throw eng::DataError(file + ": " + field + ": unknown surface \"" + name + "\"");
    // The reference points into the table, so the table must outlive it. Adding surfaces does not
    // move a std::map's entries.
    return it->second;
}

}  // namespace content
