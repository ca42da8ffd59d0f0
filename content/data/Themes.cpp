/*
 * Reads the scenery themes and the map from level to theme, and answers which theme a layout file
 * gets. Themes are parsed first, so that each level's theme name can be checked against them.
 * Light settings are layered: day builds on the defaults and dusk on the finished day. Afterwards
 * a lookup goes from the layout's file name to the level entry and on to the theme, and the sun's
 * angles are turned into a direction on request.
 */
#include "content/data/Themes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

namespace content {

namespace {

template <size_t N>
std::string OneOf(const eng::JsonReader& r, const char* key, const char* const (&names)[N],
                  const std::string& fallback) {
    std::string v = r.String(key, fallback);
    // The fallback goes through this check as well, so a default that is not among the names fails
    // too.
    if (std::find(std::begin(names), std::end(names), v) == std::end(names)) {
        std::string list;
        for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        r[key].Fail("must be one of " + list + ", got \"" + v + "\"");
    }
    return v;
}

eng::Color Colour(const eng::JsonReader& r, const char* key, const eng::Color& fallback) {
    // The fallback is returned unchecked; only colours from the file are held to 0..1.
    if (!r.Has(key)) return fallback;
    const eng::Color c = r[key].AsColor();
    // All four channels are tested, alpha included, and the negated test catches NaN.
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0 && v <= 1)) r[key].Fail("colour values must lie within 0 and 1");
    return c;
}

float Within(const eng::JsonReader& r, const char* key, float fallback, float lo, float hi) {
    const float v = r.Float(key, fallback);
    if (!(v >= lo && v <= hi))
        r[key].Fail("must lie within " + std::to_string(lo) + " and " + std::to_string(hi) + ", got " +
                    std::to_string(v));
    return v;
}

ThemeLight ParseLight(const eng::JsonReader& r, const ThemeLight& base) {
    r.RequireObject();
    r.AllowKeys({"zenith", "horizon", "sun", "sunHeight", "sunBearing", "ambient", "groundAmbient",
                 "fogStart", "fogEnd", "clouds", "cloud"});
    // Starting from a copy of the base means a field left out keeps the base's value, and the base
    // itself stays as it was.
    ThemeLight l = base;
    l.zenith = Colour(r, "zenith", l.zenith);
    l.horizon = Colour(r, "horizon", l.horizon);
    l.sun = Colour(r, "sun", l.sun);
    // At least 5 degrees, so the sun stays above the horizon and ToSun() gives a positive y.
    l.sunHeight = Within(r, "sunHeight", l.sunHeight, 5, 90);
    l.sunBearing = Within(r, "sunBearing", l.sunBearing, -360, 360);
    l.ambient = Colour(r, "ambient", l.ambient);
    l.groundAmbient = Colour(r, "groundAmbient", l.groundAmbient);
    l.fogStart = Within(r, "fogStart", l.fogStart, 0, 5000);
    l.fogEnd = Within(r, "fogEnd", l.fogEnd, 1, 10000);
    // Compares the merged values: a fogStart raised past the base's fogEnd fails even when the
    // file gives no fogEnd.
    if (l.fogEnd <= l.fogStart) r["fogEnd"].Fail("must be beyond fogStart");
    l.clouds = Within(r, "clouds", l.clouds, 0, 1);
    l.cloud = Colour(r, "cloud", l.cloud);
    return l;
}

Theme ParseTheme(const std::string& name, const eng::JsonReader& r) {
    r.RequireObject();
    r.AllowKeys({"ground", "groundColor", "relief", "horizon", "horizonColor", "water", "waterColor", "props",
                 "density", "stands", "day", "dusk"});
    Theme t;
    t.name = name;
    t.ground = OneOf(r, "ground", kGroundKinds, t.ground);
    t.groundColor = Colour(r, "groundColor", t.groundColor);
    t.relief = Within(r, "relief", t.relief, 0, 200);
    t.horizon = OneOf(r, "horizon", kHorizonKinds, t.horizon);
    t.horizonColor = Colour(r, "horizonColor", t.horizonColor);
    t.water = r.Bool("water", false);
    t.waterColor = Colour(r, "waterColor", t.waterColor);
    t.density = Within(r, "density", t.density, 0, 20);
    t.stands = r.Bool("stands", true);
    if (r.Has("props")) {
        eng::JsonReader props = r["props"];
        props.RequireObject();
        for (auto it = props.value().begin(); it != props.value().end(); ++it) {
            // The lambda compares contents, as it.key() is a string. The names in the message are
            // written out by hand, unlike those OneOf lists, so a new entry in kPropKinds has to
            // be added there too.
            if (std::find_if(std::begin(kPropKinds), std::end(kPropKinds),
                             [&](const char* k) { return it.key() == k; }) == std::end(kPropKinds))
                props[it.key()].Fail(
                    "is not a prop the scenery knows (broadleaf, pine, snowpine, palm, "
                    "cactus, rock, bush, building, deadtree, boulder, lamp)");
            // The key is known to exist here, so the fallback 0 does not come into play.
            t.props.emplace_back(it.key(), Within(props, it.key().c_str(), 0, 0, 100));
        }
    }
    t.day = r.Has("day") ? ParseLight(r["day"], t.day) : t.day;
    // Must come after day is set, since dusk starts from it: a zenith given only under "day" also
    // colours the dusk sky. Without "dusk" the two are the same.
    t.dusk = r.Has("dusk") ? ParseLight(r["dusk"], t.day) : t.day;
    return t;
}

}  // namespace

eng::Vec3 ThemeLight::ToSun() const {
    // The angles are kept in degrees, while sin and cos take radians.
    const float h = sunHeight * eng::math::kDeg2Rad, b = sunBearing * eng::math::kDeg2Rad;
    // A unit vector with y up. Bearing 0 points along +z and 90 along +x; height 30 with bearing
    // 90 gives about (0.87, 0.5, 0), and height 90 points straight up.
    return eng::Vec3(std::sin(b) * std::cos(h), std::sin(h), std::cos(b) * std::cos(h));
}

const Theme& ThemeTable::For(const std::string& layoutFile) const {
    // Only the file name without folder and last extension counts: "layouts/track1.json" looks for
    // "track1". Layouts of the same name in different folders share a theme.
    const std::string stem = std::filesystem::path(layoutFile).stem().string();
    auto level = levels.find(stem);
    if (level == levels.end())
        throw eng::DataError(file + ": levels: has no theme for \"" + stem + "\" (" + layoutFile + ")");
    // The reference leads into this table and is good only while the table lives. In a table
    // filled by other means than ParseThemes, at() throws std::out_of_range for a missing theme.
    return themes.at(level->second);  // checked when parsed
}

ThemeTable ParseThemes(const std::string& file, const eng::Json& json) {
    eng::JsonReader top(file, json);
    top.RequireObject();
    top.AllowKeys({"themes", "levels"});
    ThemeTable table;
    // Kept for the error in For(), which is raised long after the reader is gone.
    table.file = file;
    eng::JsonReader themes = top["themes"];
    themes.RequireObject();
    for (auto it = themes.value().begin(); it != themes.value().end(); ++it)
        table.themes.emplace(it.key(), ParseTheme(it.key(), themes[it.key()]));
    if (table.themes.empty()) themes.Fail("needs at least one theme");
    eng::JsonReader levels = top["levels"];
    levels.RequireObject();
    for (auto it = levels.value().begin(); it != levels.value().end(); ++it) {
        const std::string theme = levels[it.key()].AsString();
        // This check is what For() relies on, so it has to run after the themes are in the table.
        if (!table.themes.count(theme))
            levels[it.key()].Fail("names no theme of \"themes\": \"" + theme + "\"");
        table.levels.emplace(it.key(), theme);
    }
    return table;
}

ThemeTable LoadThemes(const std::string& path) {
    return ParseThemes(path, eng::ReadJsonFile(path));
}

}  // namespace content
