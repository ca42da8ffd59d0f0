#include "content/scenes/GameKart.h"

#include <optional>

#include "content/models/Models.h"
#include "content/scenes/SceneBuild.h"
#include "control/ItemCaster.h"
#include "flow/RaceTriggers.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using eng::Vec3;

Torvane::StandardKartOptions GameKartShape() {
    Torvane::StandardKartOptions o;
    o.mass = 120;
    // Two round bumpers over the axles: their bottoms ride 0.35 m up, clear of a curb and a
    // ramp's lip, their tops below the track walls, and their ends just outside the wheels, so a
    // wheel's cast never starts inside a wall it touches and takes the wall for ground. Round so
    // they slide along a curved wall; smooth so a graze or a hard landing slides instead of
    // braking the kart.
    o.bumperRadius = 0.3f;
    o.bumperWidth = 1.5f;
    o.bumperZ = 0.48f;
    o.bodyHeight = 0.01f;
    o.bodyFriction = 0;
    o.wheelHalfTrack = 0.62f;
    o.wheelHalfBase = 0.78f;
    o.wheelRadius = 0.32f;
    return o;
}

namespace {
// Meshes are shared between karts of the same style.
struct ModelCache {
    std::map<std::string, models::VehicleMeshes> vehicles;
    std::shared_ptr<eng::Mesh> wheel;
    std::map<std::string, std::shared_ptr<eng::Mesh>> riders;
};
ModelCache& Cache() {
    static ModelCache cache;
    return cache;
}

// The models built when first drawn: a headless race (kart-sim, tests) builds none. The body and
// the details come from one build.
models::VehicleMeshes LazyVehicle(const std::string& style) {
    auto built = std::make_shared<std::optional<models::VehicleMeshes>>();
    auto part = [&](std::shared_ptr<eng::Mesh> models::VehicleMeshes::*which) {
        return std::make_shared<eng::Mesh>([built, style, which](eng::Mesh& m) {
            if (!*built) *built = models::Vehicle(style);
            m = std::move(*((**built).*which));
        });
    };
    return {part(&models::VehicleMeshes::body), part(&models::VehicleMeshes::details)};
}

std::shared_ptr<eng::Mesh> LazyRider(const AnimalInfo& a) {
    return std::make_shared<eng::Mesh>([style = a.model, fur = a.color, accent = a.accent](eng::Mesh& m) {
        m = std::move(*models::Rider(style, fur, accent));
    });
}
}  // namespace

Torvane::StandardKart BuildGameKart(eng::Engine& engine, const GameKartOptions& o, eng::Transform* parent) {
    Torvane::StandardKartOptions shape = GameKartShape();
    shape.name = o.name;
    ModelCache& cache = Cache();
    return Torvane::BuildStandardKart(engine, shape, [&](Torvane::StandardKart& k) {
        if (parent) k.object->transform().SetParent(parent, false);
        if (!o.tag.empty()) {
            k.object->SetTag(o.tag);
            k.rotator->object().SetTag(o.tag);
        }
        // Tuning: this kart's own copies, so a skill factor or an upgrade never leaks into the
        // shared presets.
        if (o.presets) {
            Torvane::KartPresetSet set = *o.presets;
            if (set.speedPreset) {
                set.speedPreset = std::make_shared<Torvane::KartSpeedPreset>(*set.speedPreset);
                set.speedPreset->maxSpeed *= o.skill * upgrades::SpeedFactor(o.upgrades.speed);
                set.speedPreset->brakeForce *= upgrades::BrakingFactor(o.upgrades.braking);
            }
            if (set.steerPreset && o.upgrades.handling != 0) {
                set.steerPreset = std::make_shared<Torvane::KartSteerPreset>(*set.steerPreset);
                const float handling = upgrades::HandlingFactor(o.upgrades.handling);
                set.steerPreset->maxSteer *= handling;
                set.steerPreset->minSteer *= handling;
            }
#define TORVANE_ASSIGN_SLOT(Name, slot, Op, FIELDS) k.presets->slot = set.slot;
            TORVANE_KART_PRESETS(TORVANE_ASSIGN_SLOT)
#undef TORVANE_ASSIGN_SLOT
            k.presets->loadOnAwake = true;
        }
        k.object->AddComponent<Torvane::ItemCaster>();

        // Model: body and details on the visual holder, dropped so the wheels meet the ground.
        const std::string style = o.vehicle ? o.vehicle->model : "roadster";
        auto it = cache.vehicles.find(style);
        if (it == cache.vehicles.end()) it = cache.vehicles.emplace(style, LazyVehicle(style)).first;
        eng::SceneObject& model = engine.CreateObject("Model", k.visualHolder);
        model.transform().SetLocalPosition(Vec3(0, -0.2f, 0));
        const eng::Color paint = o.bodyColor ? *o.bodyColor
                                 : o.vehicle ? o.vehicle->color
                                             : eng::Color(1, 0, 0);
        auto bodyMat = eng::Material::Create(paint, "Body");
        bodyMat->gloss = 0.35f;  // painted metal catches the sun
        bodyMat->glossSharpness = 40;
        eng::SceneObject& body = engine.CreateObject("Body", &model.transform());
        Render(body, it->second.body, bodyMat);
        eng::SceneObject& details = engine.CreateObject("Details", &model.transform());
        Render(details, it->second.details, eng::Material::Create());
        if (!cache.wheel) cache.wheel = models::Wheel(shape.wheelRadius, 0.28f);
        for (Torvane::KartWheel* w : k.wheels)
            Render(w->visualWheel->object(), cache.wheel, eng::Material::Create());

        // Riders sit in the cockpit.
        eng::SceneObject& seat = engine.CreateObject("Riders", &model.transform());
        seat.transform().SetLocalPosition(Vec3(0, 0.12f, -0.35f));
        seat.transform().SetLocalScale(Vec3(0.8f));
        if (o.animalControl) seat.AddComponent<AnimalControl>();
        for (const AnimalInfo* a : o.riders) {
            std::string key = a->model + "/" + a->name;
            auto rit = cache.riders.find(key);
            if (rit == cache.riders.end()) rit = cache.riders.emplace(key, LazyRider(*a)).first;
            eng::SceneObject& rider = engine.CreateObject(a->name, &seat.transform());
            Render(rider, rit->second, eng::Material::Create());
        }
        if (o.configure) o.configure(k);
    });
}

}  // namespace content
