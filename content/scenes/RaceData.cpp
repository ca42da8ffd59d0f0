/*
 * Loads the race's tables into one RaceData, cross-checks them and keeps the result for the
 * process. LoadRaceData reads the plain tables first, then what depends on them: rivals, presets,
 * layouts, themes, cups and daily races. It then gives the surfaces their sounds and materials,
 * and checks the names and numbers the tracks use. Track geometry is left out of that pass and
 * built by Geometry when first asked for.
 */
#include "content/scenes/RaceData.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "content/audio/SoundBank.h"
#include "content/data/Texts.h"
#include "content/scenes/TrackContent.h"
#include "platform/render/Material.h"
#include "progress/BestTimes.h"
#include "progress/Upgrades.h"

namespace content {

const TrackGeometry& RaceData::Geometry(size_t index) const {
    // The slots are sized to the layouts on the first call. Each geometry sits behind its own
    // pointer, so a returned reference stays good while others are built. The index is not
    // checked: it must be below layouts.size().
    if (geometry_.size() < layouts.size()) geometry_.resize(layouts.size());
    if (!geometry_[index])
        geometry_[index] = std::make_unique<TrackGeometry>(BuildTrackGeometry(layouts[index]));
    return *geometry_[index];
}

float RaceData::FastestBoostedSpeed() const {
    float fastest = 0;
    for (const Torvane::KartPresetSet& set : presets) {
        // Each set is loaded into a scratch kart, so no kart in a scene is touched. The upgrade
        // factor scales the top speed before the boost is added: a maxSpeed of 30, a factor of 1.2
        // and a boostSpeedAdd of 10 give 46. With no presets the result is 0.
        Torvane::Kart k;
        set.LoadInto(k);
        fastest =
            std::max(fastest, k.maxSpeed * upgrades::SpeedFactor(upgrades::kTopLevel) + k.boostSpeedAdd);
    }
    return fastest;
}

int32_t RaceData::FastestFinish(size_t index) const {
    // An index past the layouts gives 0, a bound that rules out no finish time.
    return index < layouts.size() ? best_times::Fastest(RaceDistance(layouts[index]), FastestBoostedSpeed())
                                  : 0;
}

std::string TrackLayoutPath(int level) {
    const std::string tracks = ContentDir() + "/tracks/";
    if (level == 0) return tracks + "freemode.json";
    // Levels below 10 get a leading zero: 7 gives level07.json and 11 gives level11.json.
    return tracks + (level < 10 ? "level0" : "level") + std::to_string(level) + ".json";
}

const RaceData& LoadRaceData() {
    static std::mutex mutex;
    static std::unique_ptr<RaceData> data;
    // Held for the whole load, so a second thread waits for the finished data instead of loading
    // it again.
    std::lock_guard lock(mutex);
    if (data) return *data;
    auto d = std::make_unique<RaceData>();
    const std::string dir = DataDir();
    d->vehicles = LoadVehicles(dir + "/vehicles.json");
    d->animals = LoadAnimals(dir + "/animals.json");
    d->surfaces = LoadSurfaces(dir + "/surfaces.json");
    d->drivers = LoadDriverProfiles(dir + "/drivers.json");
    d->difficulties = LoadDifficulties(dir + "/difficulty.json");
    d->moves = LoadRacingMoves(dir + "/moves.json");
    // Rivals are read against the vehicles and animals, so those two tables must be loaded before
    // this.
    d->rivals = LoadRivals(dir + "/rivals.json", d->vehicles, d->animals);
    // Not race data, but checked with it, so that a bad table stops either app before it starts.
    EnglishTexts();
    for (size_t i = 0; i < d->vehicles.size(); ++i) {
        const VehicleInfo& v = d->vehicles[i];
        if (v.presets.empty()) {
            // A vehicle without a preset file still gets an empty set, which keeps presets[i]
            // matched to vehicles[i].
            d->presets.emplace_back();
        } else {
            // Only a file of the content folder: a data file must not read /dev/zero or /etc.
            d->presets.push_back(Torvane::ReadKartPresetFile(
                eng::ResolveDataFile(v.presets, dir, {ContentDir()}, dir + "/vehicles.json",
                                     "vehicles[" + std::to_string(i) + "].presets")));
        }
    }
    // The upper bound is included because slot 0 is the free-mode arena; a level's number is then
    // its index in layouts.
    for (int i = 0; i <= kLevelCount; ++i) d->layouts.push_back(LoadTrackLayout(TrackLayoutPath(i)));
    d->themes = LoadThemes(dir + "/themes.json");
    for (const TrackLayout& l : d->layouts) d->themes.For(l.file);
    const int vehicles = static_cast<int>(d->vehicles.size());
    d->cups = ParseCups(dir + "/cups.json", eng::ReadJsonFile(dir + "/cups.json"), kLevelCount, vehicles);
    d->daily = ParseDaily(dir + "/daily.json", eng::ReadJsonFile(dir + "/daily.json"), kLevelCount, vehicles);
    // The surfaces' tyre sounds and skid-mark materials.
    const SoundBank& bank = Sounds();
    for (auto& [name, info] : d->surfaces) {
        // A tire value other than "dirt" or "grass" gets the asphalt sound.
        info.preset->tireSnd = info.tire == "dirt"    ? bank.tireDirt
                               : info.tire == "grass" ? bank.tireGrass
                                                      : bank.tireAsphalt;
        auto mark = eng::Material::Create(info.mark, "TireMark " + name);
        mark->transparent = true;
        info.preset->tireMarkMaterial = mark;
    }
    // Every surface a track names must exist; find out now rather than mid-race.
    for (const TrackLayout& l : d->layouts) {
        FindSurface(d->surfaces, l.roadSurface, l.file, "roadSurface");
        FindSurface(d->surfaces, l.shoulderSurface, l.file, "shoulderSurface");
        // The arena surface is looked up only for a layout that has an arena, so others may leave
        // it unset.
        if (l.arenaSize > 0) FindSurface(d->surfaces, l.arenaSurface, l.file, "arena.surface");
        // The item manager matches names ignoring case; an unknown one would give nothing at all.
        for (size_t i = 0; i < l.itemBoxes.size(); ++i) {
            const std::string& item = l.itemBoxes[i].item;
            // An empty item name is allowed. The four-iterator std::equal also compares lengths,
            // so "bOOST" matches "Boost" but "Boo" does not.
            if (!item.empty() &&
                std::none_of(std::begin(kItemNames), std::end(kItemNames), [&](const char* n) {
                    return std::equal(item.begin(), item.end(), n, n + std::strlen(n),
                                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
                }))
                throw eng::DataError(l.file + ": itemBoxes[" + std::to_string(i) + "].item: unknown item \"" +
                                     item + "\" (Boost, Homing, Bouncer or Rocket)");
        }
        for (size_t i = 0; i < l.aiKarts.size(); ++i) {
            const std::string field = l.file + ": aiKarts[" + std::to_string(i) + "]";
            // The cast turns a negative number into a huge one, so this single test rejects it
            // too.
            if (static_cast<size_t>(l.aiKarts[i].vehicle) > d->vehicles.size())
                throw eng::DataError(field + ".vehicle: there is no vehicle " +
                                     std::to_string(l.aiKarts[i].vehicle));
            FindDriver(d->drivers, l.aiKarts[i], field);
        }
    }
    // Stored only once every check has passed. If anything above throws, data stays null and the
    // next call loads from the start.
    data = std::move(d);
    return *data;
}

}  // namespace content
