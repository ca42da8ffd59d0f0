/*
 * Reads the vehicle and animal lists and finds the folder their files lie in. Both parsers go
 * through the array in file order, let a shared helper fill the fields the two kinds have in
 * common, then read their own. A set of names that lives for one parse catches repeats. Problems
 * end the parse with an error on the field, so a caller gets a whole, non-empty list or none.
 */
#include "content/data/GameData.h"

#include <cstdlib>
#include <set>

#include "content/models/Models.h"
#include "platform/core/Log.h"

namespace content {
namespace {

using eng::JsonReader;

// A name from `known`, or the field's error listing them; an unknown one was drawn as a default.
template <size_t N>
std::string OneOf(const JsonReader& r, std::string_view key, const char* const (&known)[N]) {
    std::string v = r.String(key);
    std::string list;
    for (const char* k : known) {
        if (v == k) return v;
        list += std::string(list.empty() ? "" : ", ") + k;
    }
    // Reached only when the loop found no match, so the list in the message is complete. Fail has
    // to throw, as there is no value to return.
    r[key].Fail("unknown " + std::string(key) + " \"" + v + "\" (" + list + ")");
}

template <class Info, size_t N>
void ReadCommon(const JsonReader& r, Info& info, std::set<std::string>& names,
                const char* const (&models)[N]) {
    info.name = r.String("name");
    if (info.name.empty()) r["name"].Fail("must not be empty");
    // insert().second is false when the name was there already. The set belongs to one list, so an
    // animal may share a vehicle's name.
    if (!names.insert(info.name).second) r["name"].Fail("repeats \"" + info.name + "\"");
    info.label = r.String("label", info.name);
    info.price = r.Int("price", 0);
    if (info.price < 0) r["price"].Fail("must not be negative, got " + std::to_string(info.price));
    // A price locks the entry unless the file says otherwise: price 500 alone gives locked, price
    // 0 open, and price 500 with "isLocked": false open.
    info.isLocked = r.Bool("isLocked", info.price > 0);
    if (r.Has("color")) info.color = r["color"].AsColor();
    if (r.Has("model")) info.model = OneOf(r, "model", models);
}

// The default 0.5 reaches 0.8 with the three upgrades, the upper limit 0.7 exactly 1.
float Bar(const JsonReader& r, std::string_view key) {
    float v = r.Float(key, 0.5f);
    // Three upgrades add 0.3 on top of the base; the bar runs from 0 to 1.
    if (v < 0 || v > 0.7f) r[key].Fail("must lie within 0..0.7, got " + r[key].value().dump());
    return v;
}

}  // namespace

std::string ContentDir() {
    const char* dir = std::getenv("KART_CONTENT_DIR");
    // getenv gives null for an unset variable, so the pointer is tested before its first
    // character.
    if (dir && *dir) return dir;
    if (dir) {
        // Set but empty (a shell's "KART_CONTENT_DIR= kart"): reading "/data/..." would be wrong.
        static const bool warned = [] {
            // Runs as the initialiser of a static, hence once per process however often the folder
            // is asked for.
            eng::Log::Warning("KART_CONTENT_DIR is set but empty; using the built-in ", KART_CONTENT_DIR);
            return true;
        }();
        (void)warned;
    }
    // This is the macro set at build time, not the environment variable of the same name.
    return KART_CONTENT_DIR;
}

std::string DataDir() {
    return ContentDir() + "/data";
}

std::vector<VehicleInfo> ParseVehicles(const std::string& file, const eng::Json& json) {
    JsonReader top(file, json);
    top.AllowKeys({"vehicles"});
    std::vector<VehicleInfo> out;
    std::set<std::string> names;
    for (const JsonReader& r : top["vehicles"].Elements()) {
        r.AllowKeys({"name", "label", "price", "isLocked", "speed", "braking", "handling", "color", "model",
                     "presets"});
        VehicleInfo v;
        ReadCommon(r, v, names, models::kVehicleStyles);
        v.speed = Bar(r, "speed");
        v.braking = Bar(r, "braking");
        v.handling = Bar(r, "handling");
        v.presets = r.String("presets", "");
        // File order is kept because positions count: RivalInfo::vehicle is an index into this
        // list.
        out.push_back(v);
    }
    if (out.empty()) top["vehicles"].Fail("needs at least one vehicle");
    return out;
}

std::vector<AnimalInfo> ParseAnimals(const std::string& file, const eng::Json& json) {
    JsonReader top(file, json);
    top.AllowKeys({"animals"});
    std::vector<AnimalInfo> out;
    std::set<std::string> names;
    for (const JsonReader& r : top["animals"].Elements()) {
        r.AllowKeys({"name", "label", "price", "isLocked", "color", "accent", "model"});
        AnimalInfo a;
        ReadCommon(r, a, names, models::kRiderStyles);
        if (r.Has("accent")) a.accent = r["accent"].AsColor();
        out.push_back(a);
    }
    if (out.empty()) top["animals"].Fail("needs at least one animal");
    return out;
}

std::vector<VehicleInfo> LoadVehicles(const std::string& path) {
    return ParseVehicles(path, eng::ReadJsonFile(path));
}
std::vector<AnimalInfo> LoadAnimals(const std::string& path) {
    return ParseAnimals(path, eng::ReadJsonFile(path));
}

}  // namespace content
