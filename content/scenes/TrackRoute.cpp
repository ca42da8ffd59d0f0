// The finish, the spawn point, the route the race measures every kart against, and the computer
// karts that drive its lanes.
#include "content/models/Models.h"
#include "content/scenes/GameKart.h"
#include "content/scenes/RaceDifficulty.h"
#include "content/scenes/RaceMoves.h"
#include "content/scenes/SceneBuild.h"
#include "content/scenes/TrackParts.h"
#include "control/BasicWaypoint.h"
#include "control/KartIdentity.h"
#include "control/KartRespawner.h"
#include "control/RaceRoute.h"
#include "control/RouteGuide.h"
#include "flow/RaceStartDelay.h"
#include "flow/RaceTriggers.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"

namespace content {

using eng::Vec3;

namespace {

// The lane whose offset is nearest `offset`.
int NearestLane(const TrackLayout& L, float offset) {
    // The search starts at lane 0 and moves only for a strictly smaller gap, so a tie keeps the
    // lower index: with lanes at -3, 0 and 3, an offset of 1.5 gives lane 1. An empty list also
    // gives 0, which is no valid index then.
    int best = 0;
    for (size_t i = 1; i < L.laneOffsets.size(); ++i)
        if (std::fabs(L.laneOffsets[i] - offset) <
            std::fabs(L.laneOffsets[static_cast<size_t>(best)] - offset))
            best = static_cast<int>(i);
    return best;
}

}  // namespace

// Returns a reference into `drivers`, so the map must outlive its use. With no driver named, the
// drift flag picks the profile: "drifter" when true, "steady" when false. Bad data throws, with
// `field` telling where in the track file it stands.
const DriverProfile& FindDriver(const DriverProfiles& drivers, const AiKartSpec& ai,
                                const std::string& field) {
    const std::string name = ai.driver.empty() ? (ai.drift ? "drifter" : "steady") : ai.driver;
    auto it = drivers.find(name);
    if (it == drivers.end())
        throw eng::DataError(field + ".driver: there is no driver \"" + name + "\" in drivers.json");
    // This applies to a driver named outright; the fallback name already follows the flag. The
    // opposite mix, a drifting driver with the flag left false, passes, and ComputerKarts then
    // goes by the profile.
    if (!ai.driver.empty() && ai.drift && !it->second.drift)
        throw eng::DataError(field + ".drift: true, but driver \"" + name + "\" does not drift");
    return it->second;
}

// The kart keeps the route's address, not a copy, so the route must outlive it. Call this before
// the driver component is added and before anything fetches the RouteGuide, as ComputerKarts does
// to apply the profile.
void AddRouteKeeping(eng::SceneObject& kart, Torvane::RaceRoute& route) {
    kart.AddComponent<Torvane::RouteProgress>().route = &route;
    kart.AddComponent<Torvane::KartRespawner>();
    // Before the driver, so that it looks at the waypoint this frame's skip leaves it.
    kart.AddComponent<Torvane::RouteGuide>();
}

namespace track {

void TrackAssembly::FinishAndSpawn() const {
    // The finish.
    {
        eng::SceneObject& o = Placed(e, "Finish", root, g.finish);
        auto& box = o.AddComponent<eng::BoxCollider>();
        box.isTrigger = true;
        // The box is 6 high and its centre is lifted by half of that, so it stands on the finish
        // pose and reaches from 0 to 6 above it.
        box.size = Vec3(g.finishWidth, 6.0f, 2.0f);
        box.center = Vec3(0, 3.0f, 0);
        o.AddComponent<TempComplete>();
        Render(e.CreateObject("Gate", &o.transform()), models::FinishGate(g.finishWidth + 1.0f),
               eng::Material::Create());
        out.finish = &o;
    }
    out.spawnPoint = &Placed(e, "SpawnPoint", root, g.spawn).transform();
}

// Has to run before ComputerKarts, which reads the route, its centre lane and the lane starts that
// are stored in `out` here.
void TrackAssembly::Route() const {
    // The route: the waypoints of the computer drivers (and the autopilot), and the centre line,
    // checkpoints and kill height the race measures every kart against.
    eng::SceneObject& route = e.CreateObject("Route", &root);
    auto& raceRoute = route.AddComponent<Torvane::RaceRoute>();
    raceRoute.closed = g.closed;
    raceRoute.length = g.length;
    raceRoute.startDistance = g.spawnDistance;
    raceRoute.finishDistance = g.finishDistance;
    // The samples' half width below already includes the kerb, so it is taken off here to avoid
    // counting it twice. With an edge of 3, a kerb of 1 and walls, the margin is 2.6: a road of
    // half width 5 gives 6 + 2.6 = 8.6, which is 5 + 3 + 0.6.
    raceRoute.corridorMargin = g.edge - g.curb + (L.walls ? 0.6f : 2.0f);
    raceRoute.hasWalls = L.walls;
    raceRoute.killHeight = g.killHeight;
    raceRoute.checkpoints = g.checkpoints;
    raceRoute.SetLaps(L.laps);
    raceRoute.samples.reserve(g.samples.size());
    for (const TrackSample& smp : g.samples)
        raceRoute.samples.push_back(
            {smp.center, smp.forward, smp.right, smp.up, smp.width * 0.5f + g.curb, smp.distance});
    // One chain of waypoints per lane, all at the same distances along the route.
    for (size_t lane = 0; lane < L.laneOffsets.size(); ++lane) {
        const float offset = L.laneOffsets[lane];
        eng::SceneObject& chain = e.CreateObject("Lane" + std::to_string(lane), &route.transform());
        std::vector<Torvane::BasicWaypoint*> points;
        for (size_t i = 0; i < g.waypointDistances.size(); ++i) {
            eng::SceneObject& w = e.CreateObject("Waypoint" + std::to_string(i), &chain.transform());
            // A lane on the centre line takes the waypoints already computed; another lane gets
            // its own at the same distance, moved sideways and raised by 0.5.
            w.transform().SetPosition(offset == 0 ? g.waypoints[i]
                                                  : g.PoseAt(g.waypointDistances[i], offset, 0.5f).position);
            auto& wp = w.AddComponent<Torvane::BasicWaypoint>();
            wp.radius = L.waypointRadius;
            if (!points.empty()) points.back()->nextPoint = &wp;
            points.push_back(&wp);
            // Distances are counted from the spawn point, so a waypoint behind it gets a negative
            // one: at 20 with the spawn at 50 it is -30.
            raceRoute.AddWaypoint(wp, g.waypointDistances[i] - g.spawnDistance, static_cast<int>(lane));
        }
        // Closes the chain into a loop. A single waypoint is left alone, since it would become its
        // own successor.
        if (L.closed && points.size() > 1) points.back()->nextPoint = points.front();
        // A lane without waypoints still takes an entry, a null one, so that the index in
        // laneStarts stays the lane's number.
        out.laneStarts.push_back(points.empty() ? nullptr : points.front());
    }
    raceRoute.centerLane = NearestLane(L, 0);
    out.firstWaypoint =
        out.laneStarts.empty() ? nullptr : out.laneStarts[static_cast<size_t>(raceRoute.centerLane)];
    out.route = &raceRoute;
}

// Needs Route to have run, for out.route and out.laneStarts. Errors in the layout's kart entries
// are thrown from inside the loop, so karts listed before the bad one have been built by then.
void TrackAssembly::ComputerKarts() const {
    Torvane::RaceRoute& raceRoute = *out.route;
    // Computer karts: plain drivers wait for the AI activator, drifting ones for their own delay.
    eng::SceneObject& activator = e.CreateObject("AiActivator", &root);
    activator.AddComponent<AiActivator>();
    eng::SceneObject& drifters = e.CreateObject("DriftAi", &root);
    auto& delay = drifters.AddComponent<RaceStartDelay>();
    RivalGrid rivals(in.rivals);
    for (size_t i = 0; i < L.aiKarts.size(); ++i) {
        const AiKartSpec& ai = L.aiKarts[i];
        const std::string field = L.file + ": aiKarts[" + std::to_string(i) + "]";
        // Vehicles are numbered from 1 in the layout. A 0 becomes -1 and wraps to the largest
        // size_t, so the one comparison below rejects numbers that are too low as well as too
        // high.
        size_t vi = static_cast<size_t>(ai.vehicle - 1);
        if (vi >= in.vehicles->size())
            throw eng::DataError(field + ".vehicle: there is no vehicle " + std::to_string(ai.vehicle));
        const DriverProfile& driver = FindDriver(*in.drivers, ai, field);
        // The lane by the start position, and every third kart the centre one: grids stand in two
        // rows, the field spreads over three lanes.
        const size_t lane =
            static_cast<size_t>(i % 3 == 2 ? raceRoute.centerLane : NearestLane(L, ai.offset));
        GameKartOptions ko;
        const RivalInfo* rival = rivals.Take(static_cast<int>(vi));
        ko.name = rival ? rival->name : "AI" + std::to_string(i + 1) + " " + (*in.vehicles)[vi].name;
        ko.vehicle = &(*in.vehicles)[vi];
        ko.presets = &(*in.presets)[vi];
        ko.skill = ai.skill * (in.difficulty ? in.difficulty->speed : 1.0f);
        ko.tag = "AiCar";
        // Without a rival the animals go round in turn, starting from the second: with four of
        // them, karts 0 to 3 get animals 1, 2, 3 and 0.
        ko.riders = {
            &(*in.animals)[rival ? static_cast<size_t>(rival->animal) : (i + 1) % in.animals->size()]};
        if (rival) ko.bodyColor = &rival->color;
        Pose pose = g.GridPoseAt(L.spawnAt - ai.behind, ai.offset, 0.7f);
        // The parent decides what releases the kart at the start, so it has to agree with the kind
        // of follower added further down; both go by driver.drift, not by the layout's flag.
        auto kart = BuildGameKart(e, ko, driver.drift ? &drifters.transform() : &activator.transform());
        kart.object->transform().SetPositionAndRotation(pose.position, pose.rotation);
        AddRouteKeeping(*kart.object, raceRoute);
        if (rival) {
            auto& who = kart.object->AddComponent<Torvane::KartIdentity>();
            who.label = rival->label;
            who.color = rival->color;
            const AnimalInfo& animal = *ko.riders.front();
            who.animalModel = animal.model;
            who.fur = animal.color;
            who.accent = animal.accent;
        }
        if (in.difficulty && in.difficulty->catchUp.on) AddCatchUp(*kart.object, in.difficulty->catchUp);
        if (in.moves)
            AddRacingMoves(*kart.object, *in.moves,
                           {.computer = true,
                            .startChance = in.difficulty ? in.difficulty->startBoostChance : 0.5f,
                            .presentation = in.presentation});
        // The profile goes to the guide as well as to the follower below. The guide is
        // dereferenced unchecked, because AddRouteKeeping has just added it.
        ApplyDriverProfile(driver, *kart.object->GetComponent<Torvane::RouteGuide>());
        if (driver.drift) {
            auto& d = kart.object->AddComponent<Torvane::BasicWaypointFollowerDrift>();
            // The first waypoint is enough to fix the lane, since each chain is linked through
            // nextPoint.
            d.targetPoint = out.laneStarts[lane];
            ApplyDriverProfile(driver, d);
            // A drifting kart is also listed with the shared start delay; a plain one needs no
            // such entry, as it hangs under the activator.
            delay.targets.emplace_back(&d);
        } else {
            auto& d = kart.object->AddComponent<Torvane::BasicWaypointFollower>();
            d.targetPoint = out.laneStarts[lane];
            ApplyDriverProfile(driver, d);
        }
        out.aiKarts.push_back(kart.object);
    }
}

}  // namespace track
}  // namespace content
