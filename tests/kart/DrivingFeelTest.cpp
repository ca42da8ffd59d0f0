// The driving-feel samples in content/scenarios, run through kart-sim with each of the game's
// vehicles built as the race builds it, and their figures held to the goals the samples state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/data/GameData.h"
#include "platform/core/Json.h"

namespace kart_test {
namespace {

using eng::Json;

// As a bound in the goal table it leaves that side open. As a starting value it loses to the first
// real reading in a search for the least. As a result it means that the moment looked for never
// came, which fails a goal with a finite upper limit.
const double kNone = 1e9;

// One run's trace: the records and the events of each kart, in order.
struct Trace {
    // Keyed by kart name. The vectors keep the order in which kart-sim printed the lines, and the
    // measures below rely on that order being ascending in time, since they take the first match
    // or the last value before an event.
    std::map<std::string, std::vector<Json>> records, events;

    // An unknown kart gives a shared empty list, so callers can loop without checking first. The
    // reference otherwise points into this trace and must not outlive it. Callers that use back()
    // have to rule out the empty list themselves.
    const std::vector<Json>& Of(const std::string& kart) const {
        static const std::vector<Json> none;
        auto it = records.find(kart);
        return it == records.end() ? none : it->second;
    }
    // Time of the kart's first event of this name, or -1.
    double First(const std::string& kart, const std::string& event) const {
        auto it = events.find(kart);
        if (it == events.end()) return -1;
        for (const Json& e : it->second)
            if (e["event"] == event) return e["t"].get<double>();
        // Callers test the sign of the result, so a kart that never had the event must not be
        // mistaken for one that had it at time 0.
        return -1;
    }
};

// Runs one scenario in a child process and sorts its JSON lines by kart. If the process cannot be
// started the trace comes back empty, which the caller has to check, because many measures also
// return a number for an empty trace.
Trace RunSample(const std::string& sample, const std::string& vehicle) {
    // Standard error is merged into the pipe. Messages printed there arrive among the records and
    // are dropped below as lines that are not JSON objects.
    const std::string command = std::string(KART_TEST_BINARY_DIR "/apps/kart-sim scenario ") +
                                KART_CONTENT_DIR + "/scenarios/" + sample + ".json --vehicle " + vehicle +
                                " 2>&1";
    Trace trace;
    // The deleter runs pclose on each way out, which also waits for the child to end. Its exit
    // status is not kept, so a failed run shows only through missing records.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return trace;
    std::string line;
    // The character is held in an int because EOF has to stay distinct from every byte value. A
    // line is handled when its newline arrives, so an unfinished last line is not parsed.
    for (int c; (c = std::fgetc(pipe.get())) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // The last argument turns parse exceptions off. Text that is not JSON then gives a value
        // that fails the is_object test instead of ending the test run.
        const Json j = Json::parse(line, nullptr, false);
        line.clear();
        // A line with an "event" field goes to the events and any other line to the records, so
        // the measures that walk over records never meet an entry without a velocity or position
        // because it was an event.
        if (!j.is_object() || !j.contains("kart")) continue;
        (j.contains("event") ? trace.events : trace.records)[j["kart"]].push_back(j);
    }
    return trace;
}

// Leaves out the vertical part, so that falling, hopping or being thrown upwards at an obstacle
// does not count as speed kept.
double Horizontal(const Json& r) {
    return std::hypot(r["velocity"][0].get<double>(), r["velocity"][2].get<double>());
}

// The largest |field| over records with from <= t < to.
double MaxAbs(const std::vector<Json>& rs, const char* field, double from, double to) {
    // The window is half open, so the launch rows for 1 to 5 s and from 5 s on share no record.
    // With no record in the window the result is 0.
    double m = 0;
    for (const Json& r : rs)
        if (r["t"] >= from && r["t"] < to) m = std::max(m, std::fabs(r[field].get<double>()));
    return m;
}

// Horizontal speed `seconds` after the kart first touched a wall, over its speed just before.
double KeptAfterTouch(const Trace& t, const std::string& kart, double seconds = 1) {
    // Before the hit each record overwrites the last, which leaves the speed of the final record
    // ahead of the touch. The later speed is taken from the record whose time equals hit + seconds
    // to within 1e-6, so events and records must be stamped on the same time steps. For example,
    // 20 m/s before and 15 m/s after give 0.75.
    const double hit = t.First(kart, "collisionEvent");
    double before = 0, after = 0;
    for (const Json& r : t.Of(kart)) {
        if (r["t"] < hit) before = Horizontal(r);
        if (std::fabs(r["t"].get<double>() - (hit + seconds)) < 1e-6) after = Horizontal(r);
    }
    // A kart that never touched the wall gives 0, as does a trace that ends too early, so a sample
    // that misses its wall fails the floor instead of passing unnoticed.
    return hit < 0 || before <= 0 ? 0 : after / before;
}

// The road's top speed in grass_runoff: the road kart's speed at the end.
double RoadTop(const Trace& t) {
    const auto& road = t.Of("road");
    return road.empty() ? 0 : Horizontal(road.back());
}

// The least horizontal speed while on the grass (a ground speed factor under 1), over the road's top.
double GrassKept(const Trace& t, const std::string& kart) {
    // The factor is compared with 0.99 rather than 1 to leave room for rounding. A kart that never
    // met the grass leaves the start value in place and scores 0, below the goals' floors.
    double least = kNone;
    for (const Json& r : t.Of(kart))
        if (r["t"] > 1.5 && r["maxGroundSpeed"] < 0.99) least = std::min(least, Horizontal(r));
    return least == kNone || RoadTop(t) <= 0 ? 0 : least / RoadTop(t);
}

// Seconds from the kart's return to the road (after 5.5 s) to 90 % of the road's top speed.
double BackToRoadSpeed(const Trace& t, const std::string& kart) {
    // Set once, at the first record after 5.5 s with the full ground factor, so a later dip back
    // onto the grass does not restart the clock. A kart already at 90 % in that same record scores
    // 0 s.
    double left = -1;
    for (const Json& r : t.Of(kart)) {
        if (left < 0 && r["t"] > 5.5 && r["maxGroundSpeed"] >= 0.99) left = r["t"];
        if (left >= 0 && Horizontal(r) >= 0.9 * RoadTop(t)) return r["t"].get<double>() - left;
    }
    return kNone;
}

// Metres a kart of boost_balance gains from 5 s on over the kart that only holds its top speed
// beside it, counting the moments it is more than 0.5 m/s faster.
double BoostGain(const Trace& t, const std::string& kart) {
    // The two karts' records are paired by index, which requires both to be recorded at the same
    // steps. The gain is the speed difference summed over time, not a difference in position: 2
    // m/s faster for 4 s counts as 8 m. Moments when the kart is slower are not subtracted.
    const auto& rs = t.Of(kart);
    const auto& plain = t.Of("plain");
    double gained = 0;
    for (size_t i = 1; i < rs.size() && i < plain.size(); ++i) {
        const double excess = Horizontal(rs[i]) - Horizontal(plain[i]);
        if (rs[i]["t"] >= 5 && excess > 0.5)
            gained += excess * (rs[i]["t"].get<double>() - rs[i - 1]["t"].get<double>());
    }
    return gained;
}

// The least horizontal speed from 2 m before an obstacle at z = 40 until 2.5 s later, over the
// speed on the way to it.
double SpeedKeptPast(const Trace& t) {
    // The speed before is frozen at the last record short of z = 38, and the 2.5 s window starts
    // with the first record at or past it. Slowing from 20 to 17 m/s gives 0.85. A kart that never
    // gets there scores 0.
    const auto& rs = t.Of("a");
    double before = 0, reached = -1, least = 1e9;
    for (const Json& r : rs) {
        const double z = r["position"][2].get<double>(), tr = r["t"].get<double>();
        if (reached < 0 && z < 38) before = Horizontal(r);
        if (reached < 0 && z >= 38) reached = tr;
        if (reached >= 0 && tr <= reached + 2.5) least = std::min(least, Horizontal(r));
    }
    return before > 0 && reached >= 0 ? least / before : 0;
}

// One goal: the scenario to run, a label for failure messages, limits that are both inclusive, and
// the function that reads the figure from the trace.
struct Figure {
    const char* sample;
    const char* what;
    double atLeast, atMost;
    std::function<double(const Trace&)> measure;
};

// Rows naming the same sample are measured on one shared run. A new measure should return a value
// outside its own limits when its event is missing, as the head-on rows do with kNone and the hop
// clearance does with 0.
const Figure kFigures[] = {
    {"launch", "pitch at a full-throttle launch, degrees", 0, 8,
     [](const Trace& t) { return MaxAbs(t.Of("a"), "visualPitch", 1, 5); }},
    {"launch", "pitch under full brake, degrees", 0, 10,
     [](const Trace& t) { return MaxAbs(t.Of("a"), "visualPitch", 5, kNone); }},
    {"bend", "least roll in the steady bend, degrees", 3, kNone,
     [](const Trace& t) {
         double m = kNone;
         for (const Json& r : t.Of("a"))
             if (r["t"] >= 4 && r["t"] < 6) m = std::min(m, std::fabs(r["visualRoll"].get<double>()));
         return m;
     }},
    {"bend", "most roll in the bend and the drift, degrees", 0, 10,
     [](const Trace& t) { return MaxAbs(t.Of("a"), "visualRoll", 0, kNone); }},
    {"graze", "speed kept 1 s after a 10 degree graze", 0.7, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "g10"); }},
    {"graze", "speed kept 1 s after a 15 degree graze", 0.7, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "g15"); }},
    {"graze", "speed kept 1 s after a 20 degree graze", 0.7, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "g20"); }},
    {"graze_long_wall", "speed kept 1 s after a 10 degree graze of a 600 m wall box", 0.7, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "g10"); }},
    {"graze_long_wall", "speed kept 1 s after a 20 degree graze of a 600 m wall box", 0.7, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "g20"); }},
    {"head_on", "seconds from a head-on hit back to 10 m/s", 0, 2,
     [](const Trace& t) {
         // Recovery is sought only after the slowest moment within a second of the hit. Otherwise
         // a record at the touch, with the kart still fast, would count as recovered at once. The
         // time still runs from the hit: hit at 3.0 s, slowest at 3.2 s and 10 m/s at 4.5 s give
         // 1.5 s.
         const double hit = t.First("a", "collisionEvent");
         if (hit < 0) return kNone;
         // From the slowest moment just after the hit.
         double slowest = kNone, at = hit;
         for (const Json& r : t.Of("a"))
             if (r["t"] >= hit && r["t"] <= hit + 1 && r["velMag"] < slowest) {
                 slowest = r["velMag"].get<double>();
                 at = r["t"].get<double>();
             }
         for (const Json& r : t.Of("a"))
             if (r["t"] > at && r["velMag"] >= 10) return r["t"].get<double>() - hit;
         return kNone;
     }},
    {"head_on", "least speed just after a head-on hit, over the speed before", 0, 0.15,
     [](const Trace& t) {
         const double hit = t.First("a", "collisionEvent");
         // Without a hit the speed before stays 0 and the result is kNone, which fails the limit
         // of 0.15.
         double before = 0, least = kNone;
         for (const Json& r : t.Of("a")) {
             if (r["t"] < hit) before = r["velMag"].get<double>();
             if (hit >= 0 && r["t"] >= hit && r["t"] <= hit + 1)
                 least = std::min(least, r["velMag"].get<double>());
         }
         return before > 0 ? least / before : kNone;
     }},
    {"wall_drift", "speed kept 1 s after a drift carried it into the wall, let go at the touch", 0.65, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "released"); }},
    {"wall_drift", "speed kept 1.5 s after a drift carried it into the wall, held there", 0.35, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "held", 1.5); }},
    {"wall_angles", "speed kept 1 s after meeting a wall at 30 degrees", 0.61, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "a30"); }},
    {"wall_angles", "speed kept 1 s after meeting a wall at 45 degrees", 0.5, kNone,
     [](const Trace& t) { return KeptAfterTouch(t, "a45"); }},
    {"grass_runoff", "least speed on the run-off grass, of the road's top speed", 0.55, kNone,
     [](const Trace& t) { return GrassKept(t, "grass"); }},
    {"grass_runoff", "least speed on the grass held into the wall, of the road's top speed", 0.5, kNone,
     [](const Trace& t) { return GrassKept(t, "rubbing"); }},
    {"grass_runoff", "seconds from leaving the grass to 90 % of the road's top speed", 0, 2,
     [](const Trace& t) { return std::max(BackToRoadSpeed(t, "grass"), BackToRoadSpeed(t, "rubbing")); }},
    {"boost_balance", "metres the vehicle's fullest boost gains on its top speed", 35, 65,
     [](const Trace& t) {
         // Only the best of the three ways to boost has to reach 35 m, but since it is the
         // largest, none of them may exceed 65 m.
         return std::max({BoostGain(t, "auto"), BoostGain(t, "manualdrift"), BoostGain(t, "tankfilled")});
     }},
    {"boost_balance", "metres the tank it starts the race with gains on its top speed", 0, 25,
     [](const Trace& t) { return BoostGain(t, "tank"); }},
    {"ramp", "speed kept through the ramp's lip and landing", 0.85, kNone, SpeedKeptPast},
    {"curb", "speed kept over a 0.3 m step", 0.7, kNone, SpeedKeptPast},
    {"hop", "wheel clearance in the hop, m", 0.25, kNone,
     [](const Trace& t) {
         const double hop = t.First("a", "jumpEvent");
         return hop < 0 ? 0 : MaxAbs(t.Of("a"), "wheelClearance", hop, hop + 1);
     }},
    {"hop", "seconds from the hop to the drift's direction", 0, 0.6,
     [](const Trace& t) {
         const double hop = t.First("a", "jumpEvent");
         for (const Json& r : t.Of("a"))
             if (hop >= 0 && r["t"] >= hop && r["driftDir"] != 0) return r["t"].get<double>() - hop;
         return kNone;
     }},
    {"overlaid_slab", "least ground speed factor of eight karts on a slab over slow grass", 1, 1,
     [](const Trace& t) {
         double least = kNone;
         for (const auto& [kart, rs] : t.records)
             for (const Json& r : rs)
                 if (r["t"] >= 1) least = std::min(least, r["maxGroundSpeed"].get<double>());
         // With both limits at 1, a single record on the slow grass after the first second fails
         // the row. The count makes sure that a kart missing from the trace does not pass.
         return t.records.size() == 8 ? least : 0;
     }},
    {"overlaid_slab", "slowest kart's speed over the fastest's at the end", 0.98, 1,
     [](const Trace& t) {
         double lo = kNone, hi = 0;
         for (const auto& [kart, rs] : t.records) {
             // back() is valid here because a kart's entry is created only when its first record
             // is added.
             lo = std::min(lo, rs.back()["velMag"].get<double>());
             hi = std::max(hi, rs.back()["velMag"].get<double>());
         }
         return hi > 0 ? lo / hi : 0;
     }},
    {"big_floor", "steps off the ground on a 10 km floor", 0, 0,
     [](const Trace& t) {
         double off = 0;
         for (const Json& r : t.Of("a")) off += r["t"] >= 1 && !r["grounded"].get<bool>();
         // Without this check an empty trace would count zero steps off the ground and meet the
         // goal.
         return t.Of("a").empty() ? kNone : off;
     }},
    {"big_floor", "ride height spread on a 10 km floor, m", 0, 0.01,
     [](const Trace& t) {
         double lo = kNone, hi = -kNone;
         for (const Json& r : t.Of("a"))
             if (r["t"] >= 1) {
                 lo = std::min(lo, r["rideHeight"].get<double>());
                 hi = std::max(hi, r["rideHeight"].get<double>());
             }
         // If no record qualifies, the start values give a large negative spread, which fails the
         // lower limit of 0.
         return hi - lo;
     }},
};

TEST(DrivingFeelTest, EverySampleMeetsItsGoalWithEveryVehicle) {
    const auto vehicles = content::LoadVehicles(content::DataDir() + "/vehicles.json");
    // An empty list would let the loop below pass without testing anything. The count has to
    // follow the data file when a vehicle is added or removed.
    ASSERT_EQ(vehicles.size(), 6u);
    for (const content::VehicleInfo& v : vehicles) {
        // Kept per vehicle, so each scenario runs once for a vehicle however many rows read it.
        // The checks after the loop take their traces from here too and need their samples to be
        // named in the table.
        std::map<std::string, Trace> runs;
        for (const Figure& f : kFigures) {
            SCOPED_TRACE(v.name + ", " + f.sample + ": " + f.what);
            if (!runs.count(f.sample)) runs[f.sample] = RunSample(f.sample, v.name);
            const Trace& t = runs[f.sample];
            // This ends the whole test, including the vehicles still to come, whereas a missed
            // goal below is reported and the run goes on.
            ASSERT_FALSE(t.records.empty()) << "the sample did not run";
            const double x = f.measure(t);
            EXPECT_GE(x, f.atLeast);
            EXPECT_LE(x, f.atMost);
        }
        // Standing on the 10 km floor as on a small one.
        const double small = runs["launch"].Of("a").at(49)["rideHeight"].get<double>();
        // The same index is read in both traces, so the karts are compared after equally many
        // records. at() throws if a trace is shorter than fifty records.
        const double big = runs["big_floor"].Of("a").at(49)["rideHeight"].get<double>();
        EXPECT_NEAR(big, small, 0.005) << v.name;
        // Grazing one long wall box as grazing a wall of 40 m pieces.
        for (const char* kart : {"g10", "g15", "g20"}) {
            EXPECT_NEAR(KeptAfterTouch(runs["graze_long_wall"], kart), KeptAfterTouch(runs["graze"], kart),
                        0.03)
                << v.name << ", " << kart;
        }
    }
}

// Each vehicle keeps its character: measured top speed, braking and turning order as the garage's
// bars do.
TEST(DrivingFeelTest, VehiclesDifferAsTheGarageBarsSay) {
    const auto vehicles = content::LoadVehicles(content::DataDir() + "/vehicles.json");
    struct Measured {
        float bar;
        double figure;
    };
    // Each list gets one entry per vehicle in the order of the vehicle list, because agree uses
    // the same index to look up the names.
    std::vector<Measured> speed, braking, handling;
    for (const content::VehicleInfo& v : vehicles) {
        const Trace launch = RunSample("launch", v.name), bend = RunSample("bend", v.name);
        const auto& l = launch.Of("a");
        ASSERT_FALSE(l.empty()) << v.name;
        // Top speed before the brake; the brake's time from 20 to 5 m/s; the turn speed at full
        // lock as the kart passes 15 m/s.
        double top = 0, at20 = -1, at5 = -1, turn = 0;
        // The first record that meets a condition sets each time, and the negative start values
        // mark those not reached yet. Inside this loop v is the speed and hides the vehicle of the
        // same name.
        for (const Json& r : l) {
            const double t = r["t"], v = r["velMag"];
            if (t < 5) top = std::max(top, v);
            if (t >= 5 && at20 < 0 && v <= 20) at20 = t;
            if (t >= 5 && at5 < 0 && v <= 5) at5 = t;
        }
        // Zero means not measured yet, so the first record at 15 m/s or more with a turn speed
        // other than 0 is the one used.
        for (const Json& r : bend.Of("a"))
            if (turn == 0 && r["velMag"] >= 15) turn = std::fabs(r["targetTurnSpeed"].get<double>());
        speed.push_back({v.speed, top});
        // The inverse of the time makes a larger figure mean stronger braking, as with the bar:
        // 0.5 s gives 2 and 0.75 s gives 1.33. A kart that never slows to 5 m/s gets 0.
        braking.push_back({v.braking, at20 >= 0 && at5 > at20 ? 1 / (at5 - at20) : 0});
        handling.push_back({v.handling, turn});
    }
    auto agree = [&](const std::vector<Measured>& m, const char* what) {
        for (size_t i = 0; i < m.size(); ++i)
            for (size_t j = 0; j < m.size(); ++j) {
                // Each pair is visited in both orders, but only the order with the clearly higher
                // bar makes a demand. Bars of 0.8 and 0.6 require a strictly greater figure from
                // the first, while bars within 0.01 of each other count as equal and require
                // nothing.
                if (m[i].bar > m[j].bar + 0.01f) {
                    EXPECT_GT(m[i].figure, m[j].figure)
                        << what << ": " << vehicles[i].name << " (bar " << m[i].bar << ") against "
                        << vehicles[j].name << " (bar " << m[j].bar << ")";
                }
            }
    };
    agree(speed, "top speed");
    agree(braking, "braking");
    agree(handling, "handling");
}

}  // namespace
}  // namespace kart_test
