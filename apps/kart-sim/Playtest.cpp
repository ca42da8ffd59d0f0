/*
 * Races each combination of track, vehicle, seed and driver in an engine of its own and prints the
 * records with a summary. RunPlaytest fills in and checks the lists before the first race, then
 * calls RunOne for each combination. Summary works from the JSON records alone, so a key renamed
 * in RunOne or ThumbReport has to be renamed there too. The autopilot's time on the same track,
 * vehicle and seed is the yardstick for the thumb driver, and the thumb's logged incidents become
 * the trouble spots.
 */
#include "Playtest.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Race.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/RaceScene.h"
#include "control/KartRespawner.h"
#include "control/RaceRoute.h"
#include "control/ThumbDriver.h"
#include "flow/GameplayController.h"
#include "platform/app/HeadlessRunner.h"
#include "progress/PlayerPrefsController.h"

namespace kartsim {

namespace {

// Written in the form ThumbSkill::Parse reads: three values, each with and without drifting.
constexpr const char* kStandardSkills[] = {"0.15+drift", "0.15", "0.25+drift", "0.25", "0.35+drift", "0.35"};
// Incidents within this much route of each other are one trouble spot.
constexpr float kSpotLength = 20;

// To the nearest hundredth: 12.3456 becomes 1234.56, then 1235, then 12.35.
double Hundredths(double v) {
    return std::round(v * 100) / 100;
}

eng::Json Where(const eng::Vec3& p) {
    return eng::Json::array({Hundredths(p.x), Hundredths(p.y), Hundredths(p.z)});
}

// These names are also the summary's keys: track 0 is "free", track 3 is "level3".
std::string TrackName(int track) {
    return track == 0 ? "free" : "level" + std::to_string(track);
}

// RunPlaytest fills this by position, so the order of the fields matters: track, vehicle, seed,
// skill.
struct Race {
    int track = 1, vehicle = 1;
    uint64_t seed = 1;
    std::string skill;  // empty: the autopilot
};

// One race to the player's result, then on until the computer karts are home.
eng::Json RunOne(const Race& r, const PlaytestOptions& o) {
    // Each race has its own engine and its own store in memory, so coins or unlocked levels from
    // one race do not reach the next.
    eng::Engine engine({.seed = r.seed});
    content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
    content::RaceSceneOptions scene{.autopilot = r.skill.empty(), .presentation = false};
    // Exactly one driver is switched on: the autopilot for an empty skill, otherwise the thumb
    // driver. RunPlaytest has already parsed each skill once, so a bad one is reported before any
    // race starts.
    if (!r.skill.empty()) {
        scene.thumbDriver = true;
        scene.thumbSkill = Torvane::ThumbSkill::Parse(r.skill);
    }
    PrepareRaceScene(engine, scene);
    eng::HeadlessRunner run(engine);
    run.RunFrames(1);
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);
    // Track 0 becomes mode 1 with level 1, as levels count from 1; track 5 becomes mode 2 with
    // level 5. All these choices have to be in place before the scene is loaded.
    prefs.currentMode = r.track == 0 ? 1 : 2;
    prefs.currentLevel = std::max(1, r.track);
    prefs.currentEnvironment = 1;
    prefs.currentPlayer = r.vehicle;
    prefs.currentAnimal = 1;
    // A difficulty that does not parse falls back to the default here instead of ending the run.
    prefs.difficulty = difficulty::Parse(o.difficulty).value_or(difficulty::kDefault);
    engine.scenes().Load("Gameplay");
    run.RunFrames(1);

    eng::Json j;
    j["track"] = TrackName(r.track);
    j["vehicle"] = r.vehicle;
    j["seed"] = r.seed;
    j["driver"] = r.skill.empty() ? "autopilot" : r.skill;
    GameplayController* race = GameplayController::instance(engine).get();
    auto* route = engine.FindObjectOfType<Torvane::RaceRoute>();
    if (!race || !route || !race->player) {
        j["result"] = "no race";
        return j;
    }
    eng::SceneObject& player = *race->player;
    const auto* progress = player.GetComponent<Torvane::RouteProgress>();
    // The limit is counted in frames at 60 a second: 240 seconds are 14400 frames.
    const int frames = static_cast<int>(o.maxSeconds * 60);
    std::string result = "timeout";
    for (int f = 0; f < frames; ++f) {
        run.RunFrames(1);
        if (const char* shown = RaceResult(*race)) {
            result = shown;
            break;
        }
    }
    j["result"] = result;
    // What happens while the rest of the field finishes is not the player's race.
    const auto* respawner = player.GetComponent<Torvane::KartRespawner>();
    j["respawns"] = respawner ? respawner->respawns : 0;
    j["reversals"] = progress ? progress->reversals : 0;
    // Taken from the route, apart from the result, which comes from the game's own verdict. The
    // time is null unless the kart crossed the line.
    j["finished"] = progress && progress->finished;
    j["time"] = progress && progress->finished ? eng::Json(Hundredths(progress->finishTime)) : eng::Json();
    // Set beside routeLength, this shows how far a race without a finish got.
    j["progress"] = progress ? Hundredths(progress->bestProgress) : 0.0;
    j["routeLength"] = Hundredths(route->finishProgress());

    // The rest of the field, with the result panels kept from stopping the clock.
    const std::vector<Torvane::RouteProgress*> field = engine.FindObjectsOfType<Torvane::RouteProgress>();
    // Ends as soon as all karts, the player's included, have finished, or when fieldSeconds are
    // used up. A player who timed out may still come home here; that leaves the result and time
    // above as they are, but the place below does count it.
    for (int f = 0; f < static_cast<int>(o.fieldSeconds * 60); ++f) {
        if (std::all_of(field.begin(), field.end(),
                        [](const Torvane::RouteProgress* p) { return p->finished; }))
            break;
        // Cleared before each frame, not once, so a pause set during one frame does not hold up
        // the next.
        race->ispause = false;
        run.RunFrames(1);
    }
    eng::Json place, computers = eng::Json::array();
    // The index in the list of finishes gives the place, counted from 1. The computers' times keep
    // the list's order, and Summary relies on that when it takes the first as the field winner's.
    // The place stays null if the player is not in the list.
    for (size_t i = 0; i < route->finishes.size(); ++i) {
        if (route->finishes[i].kart == player.name()) {
            place = static_cast<int>(i) + 1;
        } else {
            computers.push_back(Hundredths(route->finishes[i].time));
        }
    }
    j["place"] = place;
    j["field"] = static_cast<int>(field.size());
    j["computerTimes"] = computers;
    // Present only in thumb races; Summary uses the key to tell them from the autopilot's.
    if (const auto* thumb = player.GetComponent<Torvane::ThumbDriver>()) j["thumb"] = ThumbReport(*thumb);
    return j;
}

// An empty list gives 0, so a 0 in the summary means there was nothing to compare, not a time of
// nothing.
double Mean(const std::vector<double>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (double x : v) s += x;
    return Hundredths(s / static_cast<double>(v.size()));
}

// Per track and driver: results, trouble and times against the autopilot and the field.
eng::Json Summary(const eng::Json& races) {
    // The two lists hold one ratio for each finished race that had a time to compare with, so they
    // can be shorter than `finished`.
    struct Tally {
        int races = 0, finished = 0, wins = 0, respawns = 0, mostRespawns = 0, walls = 0, wrongWay = 0;
        std::vector<double> vsAutopilot, vsField;
    };
    std::map<std::string, std::map<std::string, Tally>> tallies;
    std::map<std::string, double> autopilotTime;  // by track, vehicle and seed
    // Level 3 with vehicle 2 and seed 1 gives "level3/2/1". The driver is left out on purpose, so
    // that a thumb race finds the autopilot's time for the same race.
    auto key = [](const eng::Json& r) {
        return r["track"].get<std::string>() + "/" + std::to_string(r["vehicle"].get<int>()) + "/" +
               std::to_string(r["seed"].get<uint64_t>());
    };
    for (const eng::Json& r : races)
        if (r["driver"] == "autopilot" && r["finished"].get<bool>())
            autopilotTime[key(r)] = r["time"].get<double>();
    // Trouble spots: incidents of every thumb race, by track and stretch of route.
    struct Spot {
        int count = 0;
        std::map<std::string, int> kinds;
        eng::Vec3 sum{0.0f};
    };
    std::map<std::string, std::map<int, Spot>> spots;
    // A second pass over the records: by now the autopilot times are all known, whatever order the
    // races come in.
    for (const eng::Json& r : races) {
        Tally& t = tallies[r["track"].get<std::string>()][r["driver"].get<std::string>()];
        ++t.races;
        const bool finished = r["finished"].get<bool>();
        t.finished += finished;
        t.wins += r["result"] == "win";
        const int respawns = r.value("respawns", 0);
        t.respawns += respawns;
        t.mostRespawns = std::max(t.mostRespawns, respawns);
        t.wrongWay += r.value("reversals", 0);
        // Ratios above 1 mean slower: 66 s against the autopilot's 60 s gives 1.1. Where the
        // autopilot did not finish or was not run, no ratio is added.
        if (finished) {
            if (auto a = autopilotTime.find(key(r)); a != autopilotTime.end() && a->second > 0)
                t.vsAutopilot.push_back(r["time"].get<double>() / a->second);
            // Compared with the first computer kart home; a race in which none finished adds
            // nothing.
            const eng::Json& computers = r["computerTimes"];
            if (!computers.empty())
                t.vsField.push_back(r["time"].get<double>() / computers.front().get<double>());
        }
        if (!r.contains("thumb")) continue;
        t.walls += r["thumb"]["wallHits"].get<int>();
        for (const eng::Json& i : r["thumb"]["incidents"]) {
            const std::string kind = i["kind"];
            // Spin-outs appear in the thumb's own report but are left out of the trouble spots.
            if (kind == "spinOut") continue;
            // Progress 47 falls in stretch 2, which the summary gives as starting at 40. The cast
            // cuts towards zero, so an incident just behind the start, at -5, lands in stretch 0
            // with the first ones.
            Spot& s = spots[r["track"].get<std::string>()]
                           [static_cast<int>(i["progress"].get<double>() / kSpotLength)];
            ++s.count;
            ++s.kinds[kind];
            s.sum += eng::Vec3(i["at"][0].get<float>(), i["at"][1].get<float>(), i["at"][2].get<float>());
        }
    }
    eng::Json out = eng::Json::object();
    for (const auto& [track, drivers] : tallies) {
        eng::Json t = eng::Json::object();
        for (const auto& [driver, n] : drivers) {
            eng::Json d = {
                {"races", n.races},       {"finished", n.finished},         {"wins", n.wins},
                {"respawns", n.respawns}, {"mostRespawns", n.mostRespawns}, {"wrongWay", n.wrongWay}};
            if (driver != "autopilot") {
                d["wallHits"] = n.walls;
                d["timeVsAutopilot"] = Mean(n.vsAutopilot);
            }
            d["timeVsFieldWinner"] = Mean(n.vsField);
            t[driver] = d;
        }
        // The worst stretches of route for the thumbs, with where they lie.
        std::vector<std::pair<int, const Spot*>> worst;
        // Pointers into the map are enough, because std::map does not move its elements and no
        // stretch is added while they are in use.
        for (const auto& [bucket, s] : spots[track]) worst.emplace_back(bucket, &s);
        // Most incidents first. std::sort is not stable, so stretches with equal counts may come
        // in any order.
        std::sort(worst.begin(), worst.end(),
                  [](const auto& a, const auto& b) { return a.second->count > b.second->count; });
        eng::Json trouble = eng::Json::array();
        for (size_t i = 0; i < worst.size() && i < 5; ++i) {
            // A stretch exists only once an incident has been counted in it, so the division below
            // never meets a zero. The position given is the mean of its incidents and need not lie
            // on the route.
            const Spot& s = *worst[i].second;
            trouble.push_back({{"progress", worst[i].first * kSpotLength},
                               {"incidents", s.count},
                               {"kinds", s.kinds},
                               {"at", Where(s.sum / static_cast<float>(s.count))}});
        }
        t["troubleSpots"] = trouble;
        out[track] = t;
    }
    return out;
}

}  // namespace

eng::Json ThumbReport(const Torvane::ThumbDriver& thumb) {
    eng::Json incidents = eng::Json::array();
    // Looking up a kind that never happened inserts a zero, so the report below has a number for
    // every kind it names.
    std::map<std::string, int> counts;
    for (const Torvane::ThumbIncident& i : thumb.incidents) {
        ++counts[i.kind];
        incidents.push_back({{"kind", i.kind},
                             {"t", Hundredths(i.time)},
                             {"speed", Hundredths(i.speed)},
                             {"progress", Hundredths(i.progress)},
                             {"at", Where(i.position)}});
    }
    // Presses are scaled by the racing time: 30 presses in 90 seconds give 20 a minute. With no
    // racing time the rate is 0 instead of a division by zero.
    return {{"skill", thumb.skill.Name()},
            {"wallHits", counts["wall"]},
            {"kartBumps", thumb.kartBumps},
            {"stuck", counts["stuck"]},
            {"resets", counts["reset"]},
            {"spinOuts", counts["spinOut"]},
            {"drifts", thumb.drifts},
            {"steerPressesPerMinute",
             thumb.racingSeconds > 0 ? Hundredths(thumb.steerPresses * 60.0 / thumb.racingSeconds) : 0.0},
            {"itemsUsed", thumb.itemsUsed},
            {"offRoadSeconds", Hundredths(thumb.offRoadSeconds)},
            {"incidents", incidents}};
}

int RunPlaytest(const PlaytestOptions& o, std::ostream& out, std::ostream& err) {
    const content::RaceData* data = LoadRaceDataOrReport(err);
    if (!data) return 2;
    // Copies, because the options are const and an empty list is filled in here. Filling comes
    // before the range checks, so given and default values pass through the same ones.
    std::vector<int> tracks = o.tracks, vehicles = o.vehicles;
    if (tracks.empty())
        for (int t = 0; t <= content::kLevelCount; ++t) tracks.push_back(t);
    if (vehicles.empty())
        for (int v = 1; v <= static_cast<int>(data->vehicles.size()); ++v) vehicles.push_back(v);
    std::vector<std::string> skills = o.skills;
    if (skills.empty()) skills.assign(std::begin(kStandardSkills), std::end(kStandardSkills));
    for (int t : tracks)
        if (t < 0 || t > content::kLevelCount) {
            err << "kart-sim playtest: --tracks must be from 0 (free mode) to " << content::kLevelCount
                << ", got " << t << '\n';
            return 2;
        }
    for (int v : vehicles)
        if (v < 1 || v > static_cast<int>(data->vehicles.size())) {
            err << "kart-sim playtest: --vehicles must be from 1 to " << data->vehicles.size() << ", got "
                << v << '\n';
            return 2;
        }
    // Parsed only for the exception; the value is dropped and RunOne parses the text again.
    // Checking here keeps a bad skill from ending a long run partway.
    for (const std::string& s : skills) {
        try {
            Torvane::ThumbSkill::Parse(s);
        } catch (const std::invalid_argument& e) {
            err << "kart-sim playtest: --skills: each must be " << e.what() << '\n';
            return 2;
        }
    }
    // The races run one after another and multiply quickly: 12 tracks, 3 vehicles, one seed and
    // seven drivers make 252.
    eng::Json races = eng::Json::array();
    for (int track : tracks)
        for (int vehicle : vehicles)
            for (uint64_t seed : o.seeds) {
                if (o.autopilot) races.push_back(RunOne({track, vehicle, seed, ""}, o));
                for (const std::string& s : skills) races.push_back(RunOne({track, vehicle, seed, s}, o));
            }
    eng::Json j;
    j["difficulty"] = o.difficulty;
    j["summary"] = Summary(races);
    j["races"] = races;
    // Indented by one space, so the output spans many lines.
    out << j.dump(1) << '\n';
    return 0;
}

}  // namespace kartsim
