/*
 * Reads the computer drivers and deals them out to the karts of a grid. The parser needs the
 * vehicle and animal lists first, because it turns the names in the file into indices into them.
 * RivalGrid then works on the finished list and marks who has been taken, so one grid object
 * serves one grid.
 */
#include "content/data/Rivals.h"

#include <set>

namespace content {

namespace {

template <class List>
int IndexByName(const eng::JsonReader& r, std::string_view key, const List& list, const char* what) {
    // The index fits only the list it was looked up in, in that same order. An unknown name
    // throws.
    const std::string name = r.String(key);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    r[key].Fail(std::string("there is no ") + what + " \"" + name + "\"");
}

}  // namespace

std::vector<RivalInfo> ParseRivals(const std::string& file, const eng::Json& json,
                                   const std::vector<VehicleInfo>& vehicles,
                                   const std::vector<AnimalInfo>& animals) {
    eng::JsonReader top(file, json);
    top.AllowKeys({"rivals"});
    std::vector<RivalInfo> out;
    std::set<std::string> names;
    for (const eng::JsonReader& r : top["rivals"].Elements()) {
        r.AllowKeys({"name", "label", "animal", "vehicle", "color"});
        RivalInfo v;
        v.name = r.String("name");
        if (v.name.empty()) r["name"].Fail("must not be empty");
        if (!names.insert(v.name).second) r["name"].Fail("repeats \"" + v.name + "\"");
        v.label = r.String("label", v.name);
        v.animal = IndexByName(r, "animal", animals, "animal");
        v.vehicle = IndexByName(r, "vehicle", vehicles, "vehicle");
        if (r.Has("color")) v.color = r["color"].AsColor();
        out.push_back(v);
    }
    if (out.empty()) top["rivals"].Fail("needs at least one rival");
    return out;
}

std::vector<RivalInfo> LoadRivals(const std::string& path, const std::vector<VehicleInfo>& vehicles,
                                  const std::vector<AnimalInfo>& animals) {
    return ParseRivals(path, eng::ReadJsonFile(path), vehicles, animals);
}

// Two passes: first a free rival of this vehicle, then the first free one of another. With A on
// vehicle 2 and B on vehicle 0, Take(2) gives A, a second Take(2) gives B, and a third call null.
// The order of calls matters, since B is then gone for a kart on vehicle 0. The pointer leads into
// the caller's list, which must outlive it and the grid.
const RivalInfo* RivalGrid::Take(int vehicleIndex) {
    for (size_t i = 0; i < rivals_.size(); ++i)
        if (!used_[i] && rivals_[i].vehicle == vehicleIndex) {
            used_[i] = true;
            return &rivals_[i];
        }
    for (size_t i = 0; i < rivals_.size(); ++i)
        if (!used_[i]) {
            used_[i] = true;
            return &rivals_[i];
        }
    return nullptr;
}

}  // namespace content
