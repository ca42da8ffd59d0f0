/*
 * Plays a whole cup, or describes and optionally plays one day's challenge, with the autopilot in
 * a headless engine, and prints the outcome as one JSON object. Both commands check their options,
 * open a Session, start a plan on the engine's RacePlan and drive each race through RaceToResult.
 * The scores are then read from CupRace or DailyRace while the race scene is still loaded. Status
 * 2 stands for a bad option or race data that did not load, 1 for a session or save that failed
 * and, in a cup, for a race that was not scored.
 */
#include "Modes.h"

#include <cmath>

#include "Race.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/RaceScene.h"
#include "flow/CupRace.h"
#include "flow/DailyRace.h"
#include "flow/GameplayController.h"
#include "platform/app/Calendar.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Json.h"
#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsController.h"
#include "progress/RacePlan.h"

namespace kartsim {

namespace {

// Both name tables are indexed by an enum cast to int, cups::Trophy here and daily::Goal below, so
// their order has to follow the enums' values.
constexpr const char* kTrophyNames[] = {"none", "bronze", "silver", "gold"};
constexpr const char* kGoalNames[] = {"win", "finishUnder", "winWithoutItems"};

// The runner is bound to the engine, so the engine has to be declared first: members are built in
// that order and destroyed in reverse.
struct Session {
    eng::Engine engine;
    eng::HeadlessRunner run{engine};
    explicit Session(uint64_t seed) : engine({.seed = seed}) {}
    // Call it only after Open has returned true. The instance is dereferenced unchecked, and it is
    // Open that creates the persistent objects and runs their first frame.
    PlayerPrefsController& prefs() { return *PlayerPrefsController::instance(engine); }
};

// Installs the services and the race scene; false (reported) when the store cannot be used.
bool Open(Session& s, const std::string& dataDir, const char* tool, std::ostream& err) {
    // An empty dataDir selects the store in memory. Only a StoreError becomes a message here;
    // other exceptions pass through to the caller.
    try {
        content::InstallServices(s.engine,
                                 {.headless = true, .dataDir = dataDir, .memoryStore = dataDir.empty()});
    } catch (const eng::StoreError& e) {
        err << "kart-sim " << tool << ": --data-dir cannot be used: " << e.what() << '\n';
        return false;
    }
    PrepareRaceScene(s.engine, {.autopilot = true, .presentation = false});
    s.run.RunFrames(1);  // the progress store starts up
    return true;
}

// Loads the race the progress store's choices name and drives it to its result: "win", "lose",
// or "timeout" when the player has not finished within `maxSeconds`.
std::string RaceToResult(Session& s, double maxSeconds) {
    // One frame has to run before the controller and the active scene can be checked. If either is
    // not there the result is "no race", which callers print like the others.
    s.engine.scenes().Load("Gameplay");
    s.run.RunFrames(1);
    GameplayController* race = GameplayController::instance(s.engine).get();
    if (!race || s.engine.scenes().activeScene() != "Gameplay") return "no race";
    // The limit counts frames of a sixtieth of a second, not the race's own clock, so a race that
    // stands paused still times out. 600 seconds come to about 36000 frames.
    for (double t = 0; t < maxSeconds; t += 1.0 / 60) {
        s.run.RunFrames(1);
        if (const char* shown = RaceResult(*race)) {
            s.run.RunFrames(2);  // the race's own scoring runs late in the frame
            return shown;
        }
    }
    return "timeout";
}

// To the nearest hundredth: 83.456 becomes 8345.6, then 8346, then 83.46.
double Rounded(double seconds) {
    return std::round(seconds * 100) / 100;
}

int StoreStatus(Session& s, const std::string& dataDir, const char* tool, std::ostream& err) {
    // Store trouble matters only when a data directory was given; a session in memory had nothing
    // to save and returns 0.
    const eng::StoreHealth health = s.engine.Service<eng::SettingsStore>().health();
    if (!dataDir.empty() && health.problem != eng::StoreProblem::None) {
        err << "kart-sim " << tool << ": the progress was not saved: " << health.detail << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int RunCup(const CupOptions& o, std::ostream& out, std::ostream& err) {
    const content::RaceData* data = LoadRaceDataOrReport(err);
    if (!data) return 2;
    const int cups = static_cast<int>(data->cups.cups.size());
    if (o.cup < 1 || o.cup > cups) {
        err << "kart-sim cup: the cup must be from 1 to " << cups << ", got " << o.cup << '\n';
        return 2;
    }
    const std::optional<Difficulty> difficulty = difficulty::Parse(o.difficulty);
    if (!difficulty) {
        err << "kart-sim cup: --difficulty must be easy, normal or hard, got \"" << o.difficulty << "\"\n";
        return 2;
    }
    if (o.vehicle < 1 || o.vehicle > static_cast<int>(data->vehicles.size())) {
        err << "kart-sim cup: --vehicle must be from 1 to " << data->vehicles.size() << ", got " << o.vehicle
            << '\n';
        return 2;
    }
    // Opened only after every option has passed, so a mistyped option does not touch the data
    // directory.
    Session s(o.seed);
    if (!Open(s, o.dataDir, "cup", err)) return 1;
    PlayerPrefsController& prefs = s.prefs();
    prefs.currentPlayer = o.vehicle;
    prefs.difficulty = *difficulty;  // for this run; the stored choice stays
    // Read before the cup starts, so the difference to coinsAfter covers the whole run.
    const int32_t coinsBefore = prefs.totalCoinsValue;
    const cups::Cup& cup = data->cups.cups[static_cast<size_t>(o.cup - 1)];
    // Held across the scene changes between races; the standings are read from it after the last
    // one.
    RacePlan& plan = RacePlan::Of(s.engine);
    plan.StartCup(prefs, o.cup, cup);

    eng::Json races = eng::Json::array();
    eng::Json award;
    std::string stopped;
    // Ends early at the race marked as the cup's last or at the first one without a score.
    // `stopped` doubles as the flag for the latter: while it is empty, nothing went wrong.
    for (size_t i = 0; i < cup.levels.size(); ++i) {
        const std::string result = RaceToResult(s, o.maxSeconds);
        const CupRace* scored = s.engine.FindObjectOfType<CupRace>();
        eng::Json race = {{"track", cup.levels[i]}, {"result", result}};
        // The score decides, not the result: "lose" alone does not stop the cup. An unscored race
        // is still listed, but without order or points.
        if (!scored || !scored->result().scored) {
            races.push_back(race);
            stopped = result;
            break;
        }
        eng::Json points = eng::Json::object();
        const std::vector<std::string>& order = scored->result().order;
        // Places count from 1, so the first name in the order gets the points for place 1.
        for (size_t p = 0; p < order.size(); ++p)
            points[order[p]] = cups::PointsFor(data->cups, static_cast<int>(p) + 1);
        race["order"] = order;
        race["points"] = points;
        races.push_back(race);
        if (scored->result().last) {
            const cups::Award& a = scored->result().award;
            award = {{"before", kTrophyNames[static_cast<int>(a.before)]},
                     {"now", kTrophyNames[static_cast<int>(a.now)]},
                     {"coins", a.coins},
                     {"saved", a.saved}};
            break;
        }
        // Reached only between races, as the last one has left the loop above. The order and
        // points were copied into the JSON first, because they belong to an object of the scene
        // being left.
        GameplayController::instance(s.engine)->Next();  // on to the next track, as the player would
        s.run.RunFrames(1);
    }
    eng::Json standings = eng::Json::array();
    for (const cups::Entry& e : plan.standings.Ranked())
        standings.push_back(
            {{"kart", e.kart}, {"player", e.player}, {"points", e.points}, {"places", e.places}});
    const int rank = plan.standings.PlayerRank();
    eng::Json j;
    j["cup"] = o.cup;
    j["name"] = cup.name;
    j["difficulty"] = difficulty::Name(*difficulty);
    j["vehicle"] = o.vehicle;
    j["races"] = races;
    j["standings"] = standings;
    j["playerRank"] = rank;
    // A stopped cup shows no trophy, whatever rank its partial standings give, and its award stays
    // null because only the last race fills it.
    j["trophy"] =
        kTrophyNames[static_cast<int>(stopped.empty() ? cups::TrophyFor(rank) : cups::Trophy::None)];
    j["award"] = award;
    j["coinsBefore"] = coinsBefore;
    j["coinsAfter"] = prefs.totalCoinsValue;
    if (!stopped.empty()) j["stopped"] = stopped;
    out << j.dump() << '\n';
    if (!stopped.empty()) {
        err << "kart-sim cup: a race ended without the player's finish (" << stopped << ")\n";
        return 1;
    }
    return StoreStatus(s, o.dataDir, "cup", err);
}

int RunChallenge(const ChallengeOptions& o, std::ostream& out, std::ostream& err) {
    const content::RaceData* data = LoadRaceDataOrReport(err);
    if (!data) return 2;
    const int32_t date = o.date.empty() ? eng::Calendar{}.Today() : daily::ParseDate(o.date);
    if (!daily::ValidDate(date)) {
        err << "kart-sim challenge: --date must be a day from 2000-01-01 on, written YYYY-MM-DD, got \""
            << o.date << "\"\n";
        return 2;
    }
    // Built from the date and the race data; the seed goes only to the engine that plays the race.
    const daily::Challenge ch = daily::Make(date, data->daily);
    eng::Json j;
    j["date"] = daily::FormatDate(ch.date);
    j["level"] = ch.level;
    // The level indexes the layouts directly, while vehicles count from 1 and need the shift. at()
    // throws on an index out of range.
    j["track"] = data->layouts.at(static_cast<size_t>(ch.level)).name;
    j["vehicle"] = ch.vehicle;
    j["vehicleName"] = data->vehicles.at(static_cast<size_t>(ch.vehicle - 1)).name;
    j["goal"] = kGoalNames[static_cast<int>(ch.goal)];
    j["seconds"] = ch.goal == daily::Goal::FinishUnder ? eng::Json(ch.seconds) : eng::Json();
    j["reward"] = ch.reward;
    if (!o.play) {
        out << j.dump() << '\n';
        return 0;
    }
    Session s(o.seed);
    if (!Open(s, o.dataDir, "challenge", err)) return 1;
    PlayerPrefsController& prefs = s.prefs();
    // Pins the engine's calendar before the race starts, so a run for another date, or one that
    // passes midnight, sees the challenge's day throughout.
    s.engine.Local<eng::Calendar>().fixed = date;
    const int32_t coinsBefore = prefs.totalCoinsValue;
    RacePlan::Of(s.engine).StartDaily(prefs, ch);
    const std::string result = RaceToResult(s, o.maxSeconds);
    eng::Json played = {{"result", result}};
    // Without a finish, the record keeps only the result and the coins.
    if (const DailyRace* daily = s.engine.FindObjectOfType<DailyRace>(); daily && daily->outcome().finished) {
        const DailyRace::Outcome& d = daily->outcome();
        played["won"] = d.result.won;
        played["seconds"] = Rounded(d.result.seconds);
        played["itemsUsed"] = d.result.itemsUsed;
        played["met"] = d.met;
        played["doneBefore"] = d.doneBefore;
        played["paid"] = d.coins;
    }
    played["coinsBefore"] = coinsBefore;
    played["coinsAfter"] = prefs.totalCoinsValue;
    j["played"] = played;
    out << j.dump() << '\n';
    // A lost or timed-out challenge still returns 0, with its result in the JSON; only a failed
    // save changes the status here.
    return StoreStatus(s, o.dataDir, "challenge", err);
}

}  // namespace kartsim
