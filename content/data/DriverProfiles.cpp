/*
 * Turns driver tuning from JSON into checked name and value pairs, and later writes them onto the
 * driver objects. One table ties each field name to its member on each class and to its range;
 * parsing uses it to reject bad entries, applying uses it to find the member. Values are checked
 * only while parsing, so applying a profile built by hand writes its numbers as they are.
 */
#include "content/data/DriverProfiles.h"

#include <cstdio>

#include "control/BasicWaypoint.h"
#include "control/RouteGuide.h"

namespace content {

namespace {

using Torvane::BasicWaypointFollower;
using Torvane::BasicWaypointFollowerDrift;
using Torvane::RouteGuide;

// Every tunable field once: where it lives on each driver (none: not on that one) and its range.
struct Field {
    const char* name;
    float BasicWaypointFollower::*plain;
    float BasicWaypointFollowerDrift::*drift;
    float RouteGuide::*guide;
    float lo, hi;
};
// A new tunable needs just a row here: the parser then accepts its name and the apply functions
// write it wherever its member pointer is set.
constexpr Field kFields[] = {
    {"steerAmount", &BasicWaypointFollower::steerAmount, &BasicWaypointFollowerDrift::steerAmount, nullptr,
     0.1f, 100},
    {"maxBrake", &BasicWaypointFollower::maxBrake, &BasicWaypointFollowerDrift::maxBrake, nullptr, 0, 1},
    {"minAccel", &BasicWaypointFollower::minAccel, &BasicWaypointFollowerDrift::minAccel, nullptr, 0, 1},
    {"reverseSpeedLimit", &BasicWaypointFollower::reverseSpeedLimit,
     &BasicWaypointFollowerDrift::reverseSpeedLimit, nullptr, 0, 50},
    {"reverseTimeThreshold", &BasicWaypointFollower::reverseTimeThreshold,
     &BasicWaypointFollowerDrift::reverseTimeThreshold, nullptr, 0.1f, 60},
    {"reverseDuration", &BasicWaypointFollower::reverseDuration, &BasicWaypointFollowerDrift::reverseDuration,
     nullptr, 0.1f, 10},
    {"driftStartThreshold", nullptr, &BasicWaypointFollowerDrift::driftStartThreshold, nullptr, 0, 10},
    {"driftEndThreshold", nullptr, &BasicWaypointFollowerDrift::driftEndThreshold, nullptr, 0, 10},
    {"driftSpeedMultiplier", nullptr, &BasicWaypointFollowerDrift::driftSpeedMultiplier, nullptr, 0, 1},
    {"driftSpeedMultiplierCap", nullptr, &BasicWaypointFollowerDrift::driftSpeedMultiplierCap, nullptr, 0,
     10},
    {"distanceAdvanceFactor", nullptr, &BasicWaypointFollowerDrift::distanceAdvanceFactor, nullptr, 0, 1},
    {"giveUpSeconds", nullptr, nullptr, &RouteGuide::giveUpSeconds, 0.5f, 60},
};

const Field* Find(const std::string& name) {
    // The result points into the constant table, so it stays valid for the whole run. Null means
    // an unknown name.
    for (const Field& f : kFields)
        if (name == f.name) return &f;
    return nullptr;
}

std::string Num(float v) {
    char buf[32];
    // %g keeps limits short in messages: 0.1 prints as 0.1 and 100 as 100, without trailing zeros.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

DriverProfiles ParseDriverProfiles(const std::string& file, const eng::Json& json) {
    eng::JsonReader top(file, json);
    top.AllowKeys({"drivers"});
    const eng::JsonReader drivers = top["drivers"];
    drivers.RequireObject();
    DriverProfiles out;
    for (auto it = drivers.value().begin(); it != drivers.value().end(); ++it) {
        const eng::JsonReader r = drivers[it.key()];
        r.RequireObject();
        DriverProfile p;
        p.name = it.key();
        // Read before the other fields, because whether they are allowed depends on it and it may
        // stand anywhere in the entry.
        p.drift = r.Bool("drift", false);
        for (auto f = r.value().begin(); f != r.value().end(); ++f) {
            if (f.key() == "drift") continue;
            const Field* field = Find(f.key());
            // Fail throws, which is what makes the use of `field` below valid.
            if (!field) r[f.key()].Fail("unknown driver field");
            // Route guide fields pass for both kinds of driver: giveUpSeconds is fine in a plain
            // profile, while driftEndThreshold is rejected there.
            if (!p.drift && !field->plain && !field->guide)
                r[f.key()].Fail("is for drifting drivers only (\"drift\": true)");
            const float v = r[f.key()].AsFloat();
            // Both limits are allowed values: maxBrake may be exactly 0 or 1, but 1.5 stops the
            // load.
            if (v < field->lo || v > field->hi)
                r[f.key()].Fail("must lie within " + Num(field->lo) + ".." + Num(field->hi) + ", got " +
                                r[f.key()].value().dump());
            p.values.emplace_back(f.key(), v);
        }
        out.emplace(p.name, std::move(p));
    }
    if (out.empty()) drivers.Fail("needs at least one driver");
    return out;
}

DriverProfiles LoadDriverProfiles(const std::string& path) {
    return ParseDriverProfiles(path, eng::ReadJsonFile(path));
}

// Names without a member on this class are skipped silently. That lets the same profile go to a
// driver and to the route guide, each taking its own fields; whatever the profile leaves out stays
// untouched.
void ApplyDriverProfile(const DriverProfile& profile, BasicWaypointFollower& driver) {
    for (const auto& [name, value] : profile.values)
        if (const Field* f = Find(name); f && f->plain) driver.*(f->plain) = value;
}

// Takes the shared steering and braking fields as well as the drift ones, as both have a drift
// member pointer in the table.
void ApplyDriverProfile(const DriverProfile& profile, BasicWaypointFollowerDrift& driver) {
    for (const auto& [name, value] : profile.values)
        if (const Field* f = Find(name); f && f->drift) driver.*(f->drift) = value;
}

void ApplyDriverProfile(const DriverProfile& profile, RouteGuide& guide) {
    for (const auto& [name, value] : profile.values)
        if (const Field* f = Find(name); f && f->guide) guide.*(f->guide) = value;
}

}  // namespace content
