#include "content/scenes/TrackContent.h"

#include "content/models/Models.h"
#include "content/models/Shapes.h"
#include "content/models/Textures.h"
#include "content/scenes/GameKart.h"
#include "content/scenes/RaceDifficulty.h"
#include "content/scenes/SceneBuild.h"
#include "control/BasicWaypoint.h"
#include "control/ItemCaster.h"
#include "control/KartRespawner.h"
#include "control/RaceRoute.h"
#include "control/RouteGuide.h"
#include "flow/CoinPickup.h"
#include "flow/RaceStartDelay.h"
#include "flow/RaceTriggers.h"
#include "kart/BoostPad.h"
#include "kart/GroundSurface.h"
#include "kart/Hazard.h"
#include "kart/Wall.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/Spinner.h"

namespace content {

using eng::Color;
using eng::Vec3;
namespace m = eng::math;

TrackPalette PaletteFor(int environment) {
    TrackPalette p;
    if (environment != 1) {
        p.road = Color(0.26f, 0.24f, 0.3f);
        p.grass = Color(0.42f, 0.32f, 0.45f);
        p.sky = Color(0.42f, 0.3f, 0.62f);
        p.fog = Color(0.95f, 0.62f, 0.45f);
        p.trees = Color(0.3f, 0.25f, 0.45f);
        p.paint = Color(0.9f, 0.8f, 0.92f);
    }
    return p;
}

namespace {

// Multiplies a mesh's vertex colours (the palette of the second environment).
MeshData Tinted(const MeshData& md, const Color& from, const Color& to) {
    MeshData out = md;
    float fr = to.r / std::max(from.r, 0.01f), fg = to.g / std::max(from.g, 0.01f),
          fb = to.b / std::max(from.b, 0.01f);
    for (Color& c : out.colors)
        c = Color(m::Clamp01(c.r * fr), m::Clamp01(c.g * fg), m::Clamp01(c.b * fb), c.a);
    return out;
}

// A static surface: mesh colliders, ground surface and the visible mesh, in pieces of about
// 80 m so that a wheel's ray meets only the piece below it.
eng::SceneObject& Surface(eng::Engine& e, const std::string& name, eng::Transform& parent, const MeshData& md,
                          const SurfaceInfo* surface, bool wall,
                          const std::shared_ptr<eng::Material>& look = nullptr) {
    eng::SceneObject& group = e.CreateObject(name, &parent);
    int n = 0;
    for (const MeshData& piece : SplitByCells(md, 80.0f)) {
        eng::SceneObject& o = e.CreateObject(name + std::to_string(n++), &group.transform());
        auto& col = o.AddComponent<eng::MeshCollider>();
        col.vertices = piece.vertices;
        col.indices = piece.indices;
        if (surface) o.AddComponent<Torvane::GroundSurface>().props = surface->preset;
        if (wall) o.AddComponent<Torvane::Wall>();
        auto& r = Render(o, ToMesh(piece), look ? look : eng::Material::Create());
        r.isStatic = true;
    }
    return group;
}

eng::SceneObject& Placed(eng::Engine& e, const std::string& name, eng::Transform& parent, const Pose& pose) {
    eng::SceneObject& o = e.CreateObject(name, &parent);
    o.transform().SetPositionAndRotation(pose.position, pose.rotation);
    return o;
}

struct Shared {
    std::shared_ptr<eng::Mesh> itemBox, boostPad, oil, barrel, coin, gate, cone;
    std::shared_ptr<eng::Mesh> pickups[3], trees[4], rocks[3];
};
Shared& Meshes() {
    static Shared s = [] {
        Shared m;
        m.itemBox = models::ItemBox();
        m.boostPad = models::BoostPad(3.0f, 4.0f);
        m.oil = models::OilSlick();
        m.barrel = models::Barrel();
        ShapeBuilder coin;
        coin.Cylinder(At(Vec3(0.0f)), 0.45f, 0.1f, 2, 12, Color(1.0f, 0.8f, 0.1f));
        m.coin = coin.Build();
        m.cone = models::TrafficCone();
        for (int i = 0; i < 3; ++i) m.pickups[i] = models::MissilePickup(i);
        for (int i = 0; i < 4; ++i) m.trees[i] = models::Tree(i);
        for (int i = 0; i < 3; ++i) m.rocks[i] = models::Rock(i);
        return m;
    }();
    return s;
}

// One material per textured surface of the track, shared by all its pieces so they batch.
std::shared_ptr<eng::Material> Textured(const char* name, std::shared_ptr<eng::Texture> texture,
                                        const Color& tint) {
    auto mat = eng::Material::Create(tint, name);
    mat->texture = std::move(texture);
    return mat;
}

Color Ratio(const Color& to, const Color& from) {
    return Color(to.r / std::max(from.r, 0.01f), to.g / std::max(from.g, 0.01f),
                 to.b / std::max(from.b, 0.01f));
}

Torvane::Kart::SpinAxis AxisOf(const std::string& name) {
    if (name == "Pitch") return Torvane::Kart::SpinAxis::Pitch;
    if (name == "Roll") return Torvane::Kart::SpinAxis::Roll;
    return Torvane::Kart::SpinAxis::Yaw;
}

// The lane whose offset is nearest `offset`.
int NearestLane(const TrackLayout& L, float offset) {
    int best = 0;
    for (size_t i = 1; i < L.laneOffsets.size(); ++i)
        if (std::fabs(L.laneOffsets[i] - offset) <
            std::fabs(L.laneOffsets[static_cast<size_t>(best)] - offset))
            best = static_cast<int>(i);
    return best;
}

}  // namespace

const DriverProfile& FindDriver(const DriverProfiles& drivers, const AiKartSpec& ai,
                                const std::string& field) {
    const std::string name = ai.driver.empty() ? (ai.drift ? "drifter" : "steady") : ai.driver;
    auto it = drivers.find(name);
    if (it == drivers.end())
        throw eng::DataError(field + ".driver: there is no driver \"" + name + "\" in drivers.json");
    if (!ai.driver.empty() && ai.drift && !it->second.drift)
        throw eng::DataError(field + ".drift: true, but driver \"" + name + "\" does not drift");
    return it->second;
}

void AddRouteKeeping(eng::SceneObject& kart, Torvane::RaceRoute& route) {
    kart.AddComponent<Torvane::RouteProgress>().route = &route;
    kart.AddComponent<Torvane::KartRespawner>();
    // Before the driver, so that it looks at the waypoint this frame's skip leaves it.
    kart.AddComponent<Torvane::RouteGuide>();
}

BuiltTrack BuildTrackContent(eng::Engine& e, eng::SceneObject& rootObj, const TrackContentInputs& in) {
    const TrackLayout& L = *in.layout;
    const TrackGeometry& g = *in.geometry;
    const SurfaceTable& surfaces = *in.surfaces;
    eng::Transform& root = rootObj.transform();
    Shared& meshes = Meshes();
    BuiltTrack out;
    out.root = &rootObj;

    const SurfaceInfo& road = FindSurface(surfaces, L.roadSurface, L.file, "roadSurface");
    const SurfaceInfo& shoulder = FindSurface(surfaces, L.shoulderSurface, L.file, "shoulderSurface");
    const TrackPalette dayPalette = PaletteFor(1);
    const Color day = dayPalette.grass;
    const Color& paint = in.palette.paint;
    auto grass = Textured("Grass", models::GrassTexture(), Color(1, 1, 1));
    Surface(e, "Road", root, g.road, &road, false,
            Textured("Road", models::RoadTexture(), Ratio(in.palette.road, dayPalette.road)));
    if (!g.curbs.vertices.empty())
        Surface(e, "Curbs", root, g.curbs, &road, false, Textured("Curbs", models::KerbTexture(), paint));
    if (!g.shoulders.vertices.empty())
        Surface(e, "Shoulders", root, Tinted(g.shoulders, day, in.palette.grass), &shoulder, false, grass);
    if (!g.walls.vertices.empty())
        Surface(e, "Walls", root, g.walls, nullptr, true, Textured("Walls", models::WallTexture(), paint));
    if (!g.arena.vertices.empty()) {
        const SurfaceInfo& arena = FindSurface(surfaces, L.arenaSurface, L.file, "arena.surface");
        Surface(e, "Ground", root, Tinted(g.arena, day, in.palette.grass), &arena, false, grass);
        Surface(e, "Fence", root, g.fence, nullptr, true, Textured("Fence", models::FenceTexture(), paint));
    }
    for (const PlacedRamp& r : g.ramps) Surface(e, "Ramp", root, r.mesh, &road, false);

    for (const BoostPadSpec& p : L.boostPads) {
        eng::SceneObject& o = Placed(e, "BoostPad", root, g.PoseAt(p.at, p.offset, 0.02f));
        auto& box = o.AddComponent<eng::BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(3.0f, 1.2f, 4.0f);
        box.center = Vec3(0, 0.6f, 0);
        auto& pad = o.AddComponent<Torvane::BoostPad>();
        pad.boostAmount = p.amount;
        pad.boostForce = p.force;
        pad.delayInterval = p.delay;
        pad.continuous = p.continuous;
        Render(e.CreateObject("Model", &o.transform()), meshes.boostPad, eng::Material::Create());
    }

    auto boxMat = eng::Material::Create(Color(1, 1, 1, 0.9f), "ItemBox");
    boxMat->transparent = true;
    for (const ItemBoxSpec& b : L.itemBoxes) {
        for (float off : b.offsets) {
            eng::SceneObject& o = Placed(e, "ItemBox", root, g.PoseAt(b.at, off, 1.2f));
            auto& box = o.AddComponent<eng::BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(1.8f);
            auto& giver = o.AddComponent<Torvane::ItemGiver>();
            giver.itemName = b.item;
            giver.ammo = b.ammo;
            giver.cooldown = b.cooldown;
            Render(o, meshes.itemBox, boxMat);
            o.AddComponent<Torvane::Spinner>().degreesPerSecond = 60;
        }
    }

    for (const HazardSpec& h : L.hazards) {
        bool slick = h.axis == "Yaw";
        eng::SceneObject& o = Placed(e, slick ? "OilSlick" : "Barrel", root, g.PoseAt(h.at, h.offset, 0.0f));
        if (slick) {
            auto& box = o.AddComponent<eng::BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(2.4f * h.radius, 0.8f, 2.0f * h.radius);
            box.center = Vec3(0, 0.4f, 0);
            Render(o, meshes.oil, eng::Material::Create());
        } else {
            auto& cap = o.AddComponent<eng::CapsuleCollider>();
            cap.radius = 0.5f;
            cap.height = 1.1f;
            cap.center = Vec3(0, 0.55f, 0);
            Render(o, meshes.barrel, eng::Material::Create());
        }
        auto& hz = o.AddComponent<Torvane::Hazard>();
        hz.spinAxis = AxisOf(h.axis);
        hz.spinCount = h.count;
    }

    for (const PickupSpec& p : L.pickups) {
        eng::SceneObject& o = Placed(e, "MissilePickup", root, g.PoseAt(p.at, p.offset, 0.0f));
        auto& cap = o.AddComponent<eng::CapsuleCollider>();
        cap.isTrigger = true;
        cap.radius = 1.2f;
        cap.height = 3.0f;
        cap.center = Vec3(0, 1.2f, 0);
        o.AddComponent<GetMissile>().missiles = static_cast<Missiles>(p.missile);
        // Child 0 shows when picked up; children 1 and 2 are hidden then.
        eng::SceneObject& taken = e.CreateObject("Taken", &o.transform());
        taken.SetActive(false);
        ShapeBuilder ring;
        ring.Cylinder(At(Vec3(0, 0.05f, 0)), 1.2f, 0.05f, 1, 12, Color(1, 1, 1, 0.6f));
        auto ringMat = eng::Material::Create(Color(1, 1, 1, 0.6f));
        ringMat->transparent = true;
        Render(taken, ring.Build(), ringMat);
        eng::SceneObject& model = e.CreateObject("Model", &o.transform());
        Render(model, meshes.pickups[p.missile], eng::Material::Create());
        model.AddComponent<Torvane::Spinner>();
        e.CreateObject("Glow", &o.transform());
    }

    // Coins in short lines along the track.
    for (float d = 120; d < g.length - 60; d += 170) {
        float lane = std::fmod(d, 340.0f) < 170 ? -2.5f : 2.5f;
        for (int i = 0; i < 5; ++i) {
            eng::SceneObject& o = Placed(e, "Coin", root, g.PoseAt(d + i * 3.0f, lane, 0.9f));
            auto& s = o.AddComponent<eng::SphereCollider>();
            s.isTrigger = true;
            s.radius = 0.7f;
            o.AddComponent<CoinPickup>();
            Render(o, meshes.coin, eng::Material::Create());
            o.AddComponent<Torvane::Spinner>().degreesPerSecond = 180;
        }
    }

    // The finish.
    {
        eng::SceneObject& o = Placed(e, "Finish", root, g.finish);
        auto& box = o.AddComponent<eng::BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(g.finishWidth, 6.0f, 2.0f);
        box.center = Vec3(0, 3.0f, 0);
        o.AddComponent<TempComplete>();
        Render(e.CreateObject("Gate", &o.transform()), models::FinishGate(g.finishWidth + 1.0f),
               eng::Material::Create());
        out.finish = &o;
    }
    out.spawnPoint = &Placed(e, "SpawnPoint", root, g.spawn).transform();

    // The route: the waypoints of the computer drivers (and the autopilot), and the centre line,
    // checkpoints and kill height the race measures every kart against.
    eng::SceneObject& route = e.CreateObject("Route", &root);
    auto& raceRoute = route.AddComponent<Torvane::RaceRoute>();
    raceRoute.closed = g.closed;
    raceRoute.length = g.length;
    raceRoute.startDistance = g.spawnDistance;
    raceRoute.finishDistance = g.finishDistance;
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
            w.transform().SetPosition(offset == 0 ? g.waypoints[i]
                                                  : g.PoseAt(g.waypointDistances[i], offset, 0.5f).position);
            auto& wp = w.AddComponent<Torvane::BasicWaypoint>();
            wp.radius = L.waypointRadius;
            if (!points.empty()) points.back()->nextPoint = &wp;
            points.push_back(&wp);
            raceRoute.AddWaypoint(wp, g.waypointDistances[i] - g.spawnDistance, static_cast<int>(lane));
        }
        if (L.closed && points.size() > 1) points.back()->nextPoint = points.front();
        out.laneStarts.push_back(points.empty() ? nullptr : points.front());
    }
    raceRoute.centerLane = NearestLane(L, 0);
    out.firstWaypoint =
        out.laneStarts.empty() ? nullptr : out.laneStarts[static_cast<size_t>(raceRoute.centerLane)];
    out.route = &raceRoute;

    // Computer karts: plain drivers wait for the AI activator, drifting ones for their own delay.
    eng::SceneObject& activator = e.CreateObject("AiActivator", &root);
    activator.AddComponent<AiActivator>();
    eng::SceneObject& drifters = e.CreateObject("DriftAi", &root);
    auto& delay = drifters.AddComponent<RaceStartDelay>();
    for (size_t i = 0; i < L.aiKarts.size(); ++i) {
        const AiKartSpec& ai = L.aiKarts[i];
        const std::string field = L.file + ": aiKarts[" + std::to_string(i) + "]";
        size_t vi = static_cast<size_t>(ai.vehicle - 1);
        if (vi >= in.vehicles->size())
            throw eng::DataError(field + ".vehicle: there is no vehicle " + std::to_string(ai.vehicle));
        const DriverProfile& driver = FindDriver(*in.drivers, ai, field);
        // The lane by the start position, and every third kart the centre one: grids stand in two
        // rows, the field spreads over three lanes.
        const size_t lane =
            static_cast<size_t>(i % 3 == 2 ? raceRoute.centerLane : NearestLane(L, ai.offset));
        GameKartOptions ko;
        ko.name = "AI" + std::to_string(i + 1) + " " + (*in.vehicles)[vi].name;
        ko.vehicle = &(*in.vehicles)[vi];
        ko.presets = &(*in.presets)[vi];
        ko.skill = ai.skill * (in.difficulty ? in.difficulty->speed : 1.0f);
        ko.tag = "AiCar";
        ko.riders = {&(*in.animals)[(i + 1) % in.animals->size()]};
        Pose pose = g.GridPoseAt(L.spawnAt - ai.behind, ai.offset, 0.7f);
        auto kart = BuildGameKart(e, ko, driver.drift ? &drifters.transform() : &activator.transform());
        kart.object->transform().SetPositionAndRotation(pose.position, pose.rotation);
        AddRouteKeeping(*kart.object, raceRoute);
        if (in.difficulty && in.difficulty->catchUp.on) AddCatchUp(*kart.object, in.difficulty->catchUp);
        ApplyDriverProfile(driver, *kart.object->GetComponent<Torvane::RouteGuide>());
        if (driver.drift) {
            auto& d = kart.object->AddComponent<Torvane::BasicWaypointFollowerDrift>();
            d.targetPoint = out.laneStarts[lane];
            ApplyDriverProfile(driver, d);
            delay.targets.emplace_back(&d);
        } else {
            auto& d = kart.object->AddComponent<Torvane::BasicWaypointFollower>();
            d.targetPoint = out.laneStarts[lane];
            ApplyDriverProfile(driver, d);
        }
        out.aiKarts.push_back(kart.object);
    }

    // Dressing beyond the edges: trees and rocks, cones near the road.
    if (in.props && L.propDensity > 0) {
        eng::SceneObject& props = e.CreateObject("Props", &root);
        eng::Random rnd(static_cast<uint64_t>(L.propSeed) * 7919u + 17u);
        auto treeMat = eng::Material::Create(
            Color(in.palette.trees.r / 0.18f, in.palette.trees.g / 0.5f, in.palette.trees.b / 0.18f));
        // However long the road, a few thousand at most: each is checked against every sample of the
        // centre line, and 45,000 of them on a 45 km track took 9 s to place.
        constexpr float kMostProps = 4000;
        const float step = std::max(1.0f / L.propDensity, g.length / kMostProps);
        const float edge = 0.8f + L.shoulder + (L.walls ? 1.5f : 0.5f);
        for (float d = 0; d < g.length; d += step * rnd.Range(0.6f, 1.4f)) {
            float side = rnd.Value() < 0.5f ? -1.0f : 1.0f;
            TrackSample s = g.SampleAt(d);
            float off = side * (s.width * 0.5f + edge + rnd.Range(1.0f, 14.0f));
            Pose pose = g.PoseAt(d, off, 0);
            // Keep clear of other stretches of the same track.
            bool clear = true;
            for (const TrackSample& other : g.samples) {
                if (std::fabs(other.distance - d) < 30) continue;
                if (m::Distance(other.center, pose.position) < other.width * 0.5f + edge + 2) {
                    clear = false;
                    break;
                }
            }
            if (!clear) continue;
            pose.position.y -= 0.3f;
            float pick = rnd.Value();
            eng::SceneObject& p = Placed(e, "Prop", props.transform(), pose);
            p.transform().SetRotation(m::Euler(0, rnd.Range(0.0f, 360.0f), 0));
            if (pick < 0.7f) {
                Render(p, meshes.trees[rnd.Range(0, 4)], treeMat).castShadows = eng::ShadowCasting::On;
            } else {
                Render(p, meshes.rocks[rnd.Range(0, 3)], eng::Material::Create());
            }
        }
        // Cones at the ends of the ramps.
        for (const PlacedRamp& r : g.ramps) {
            for (float side : {-1.0f, 1.0f}) {
                Pose pose = g.PoseAt(r.layout.at, r.layout.offset + side * (r.layout.width * 0.5f + 0.6f));
                Render(Placed(e, "Cone", props.transform(), pose), meshes.cone, eng::Material::Create());
            }
        }
    }
    return out;
}

}  // namespace content
