#pragma once
// The computer drivers' profiles (content/data/drivers.json): which of the two waypoint drivers a
// computer kart gets and that driver's tuning, by name. Tracks name a profile per computer kart.
//
//   {"drivers": {"steady": {"steerAmount": 10}, "drifter": {"drift": true, "driftStartThreshold": 0.5}}}
//
// A field left out keeps the driver's default; the drift fields are for drifting profiles only.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.h"

namespace Torvane {
class BasicWaypointFollower;
class BasicWaypointFollowerDrift;
class RouteGuide;
}  // namespace Torvane

namespace content {

struct DriverProfile {
    std::string name;
    bool drift = false;                                 // the drifting driver (BasicWaypointFollowerDrift)
    std::vector<std::pair<std::string, float>> values;  // field name and value, as in the file
};

using DriverProfiles = std::map<std::string, DriverProfile>;

// Throws eng::DataError "FILE: drivers.NAME.FIELD: what is wrong".
DriverProfiles LoadDriverProfiles(const std::string& path);
DriverProfiles ParseDriverProfiles(const std::string& file, const eng::Json& json);

// The profile's values on a driver (of its kind) and on the kart's route guide.
void ApplyDriverProfile(const DriverProfile& profile, Torvane::BasicWaypointFollower& driver);
void ApplyDriverProfile(const DriverProfile& profile, Torvane::BasicWaypointFollowerDrift& driver);
void ApplyDriverProfile(const DriverProfile& profile, Torvane::RouteGuide& guide);

}  // namespace content
