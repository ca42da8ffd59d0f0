/*
 * Builds the room in which the menus show vehicles and animals: a stage with its walls, a slowly
 * turning table, and a camera that stands apart from it. Vehicles, riders and a second copy of
 * each vehicle, the mount, are all children of the table, so they turn together. Callers choose
 * what is seen by switching models on and off. RiderKart and ModelCaption look at those switches
 * late in each frame and follow them, so nobody has to notify them. The lists in the returned
 * Showroom keep the order of the input.
 */
#include "content/scenes/Showroom.h"

#include <algorithm>
#include <cmath>

#include "content/models/Models.h"
#include "content/models/Shapes.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "progress/PlayerPrefsController.h"
#include "progress/SelectionCamera.h"

namespace content {

using eng::Vec3;

namespace {

constexpr float kTurntableRadius = 2.2f;
constexpr float kTurnDegreesPerSecond = 12;
constexpr float kVehicleLift = 0.5f;  // the vehicle model's origin above the turntable
// The cockpit, as the race seats its riders: above and behind the model's origin, a little smaller.
const Vec3 kRiderSeat{0, kVehicleLift + 0.12f, -0.35f};
constexpr float kRiderScale = 0.8f;
constexpr float kWheelRadius = 0.32f;

// Turns the stage; the orbit camera follows the model's position, not its rotation.
class TurntableMotor : public eng::Component {
protected:
    void OnFrame() override {
        // Scaling by the frame time keeps the speed the same at any frame rate: 12 degrees a
        // second is a full turn in 30 seconds.
        transform().Rotate(Vec3(0, kTurnDegreesPerSecond * engine().time().frameTime(), 0));
    }
};

eng::SceneObject& Render(eng::Engine& e, const std::string& name, eng::Transform& parent,
                         std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material) {
    eng::SceneObject& o = e.CreateObject(name, &parent);
    o.AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// Only the body takes the caller's material. Details and wheels share one plain white material
// across all vehicles, so repainting a body leaves them as they are.
eng::SceneObject& BuildVehicle(eng::Engine& e, const std::string& name, const models::VehicleMeshes& meshes,
                               eng::Transform& parent, const std::shared_ptr<eng::Material>& body) {
    static const auto plain = eng::Material::Create(eng::Color(1, 1, 1, 1), "vehicle details");
    static const auto wheel = models::Wheel(kWheelRadius, 0.25f);
    eng::SceneObject& root = e.CreateObject(name, &parent);
    root.transform().SetLocalPosition({0, kVehicleLift, 0});
    Render(e, name + "Body", root.transform(), meshes.body, body);
    Render(e, name + "Details", root.transform(), meshes.details, plain);
    for (float x : {-0.65f, 0.65f})
        for (float z : {-0.8f, 0.8f}) {
            eng::SceneObject& w = Render(e, name + "Wheel", root.transform(), wheel, plain);
            // With the lift of 0.5, a wheel's centre is 0.35 above the table's origin; at a radius
            // of 0.32 its lowest point clears that origin by 0.03.
            w.transform().SetLocalPosition({x, -0.15f, z});
            w.transform().SetLocalRotation(eng::math::Euler(0, 90, 0));  // axle along x
        }
    return root;
}

}  // namespace

// Shows the chosen vehicle under a rider that stands alone, and hides all mounts otherwise.
void RiderKart::OnLateFrame() {
    // Empty references count as not shown, and one active model is enough.
    const auto shown = [](const std::vector<eng::Ref<eng::SceneObject>>& models) {
        return std::any_of(models.begin(), models.end(), [](const auto& m) { return m && m->activeSelf(); });
    };
    // Under a vehicle of its own (the main menu) the rider needs no other.
    const bool wanted = shown(riders) && !shown(vehicles);
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine()).get();
    const int32_t chosen = prefs ? prefs->currentPlayer - 1 : 0;
    // The stored choice counts from 1, so vehicle 3 becomes index 2. With no progress store, or a
    // number outside the list, the first kart is used.
    const size_t index =
        chosen >= 0 && static_cast<size_t>(chosen) < karts.size() ? static_cast<size_t>(chosen) : 0;
    // Every kart is set on every frame, so the previous mount goes off in the same pass that turns
    // the new one on.
    for (size_t i = 0; i < karts.size(); ++i)
        if (karts[i]) karts[i]->SetActive(wanted && i == index);
}

// The first active model in the list gives the caption. When none is active the last caption
// stays, and `text` has to be set before an entry's model can be active.
void ModelCaption::OnLateFrame() {
    for (const Entry& entry : entries) {
        if (entry.model && entry.model->activeSelf()) {
            text->text = entry.label;
            return;
        }
    }
}

// The room the turntable stands in: a tiled floor under it, and round it, far enough that the
// orbiting view never reaches it, a wall of panels on a warm skirting with a lamp over each.
std::shared_ptr<eng::Mesh> StageMesh() {
    using eng::Color;
    constexpr float kFloorRadius = 19, kWallRadius = 16, kWallHeight = 5, kTile = 1.6f;
    constexpr int kPanels = 28;
    ShapeBuilder b;
    b.Cylinder(At({0, -0.23f, 0}), kFloorRadius, 0.04f, 1, 48, Color(0.16f, 0.18f, 0.24f));
    // 16 / 1.6 gives 10, so the indices run from -10 to 9 and the tile centres from -15.2 to 15.2
    // on both axes.
    const int half = static_cast<int>(kWallRadius / kTile);
    for (int i = -half; i < half; ++i)
        for (int j = -half; j < half; ++j) {
            // Skipping every second cell makes the chequered pattern, with the darker floor disc
            // showing in the gaps. The test against 0 also holds for negative sums, whose
            // remainder may be -1.
            if ((i + j) % 2 == 0) continue;
            const float x = (static_cast<float>(i) + 0.5f) * kTile,
                        z = (static_cast<float>(j) + 0.5f) * kTile;
            // Drops the corners of the square grid: a centre may lie at most 14.4 out, which
            // leaves room for the tile's own corners before the wall.
            if (std::hypot(x, z) > kWallRadius - kTile) continue;
            b.Box(At({x, -0.205f, z}), {kTile * 0.96f, 0.01f, kTile * 0.96f}, Color(0.22f, 0.25f, 0.32f));
        }
    // A 28th of the circumference is about 3.59; the extra 0.05 makes neighbouring panels overlap,
    // so no slit opens between them.
    const float width = 2 * 3.14159265f * kWallRadius / kPanels + 0.05f;
    for (int k = 0; k < kPanels; ++k) {
        const float a = 360.0f * static_cast<float>(k) / kPanels;
        const eng::Quat turn = eng::math::Euler(0, a, 0);
        // Places a part at height `up`, moved `in` from the wall's circle towards the centre.
        // Position and box take the same turn, so each part stays square to its panel.
        auto on = [&](float up, float in) {
            return At(turn * Vec3(0, up, kWallRadius - in), Vec3(1.0f), turn);
        };
        // The centre at 2.3 and the height of 5 make the panel reach from -0.2, about floor level,
        // up to 4.8.
        b.Box(on(kWallHeight / 2 - 0.2f, 0), {width, kWallHeight, 0.3f}, Color(0.2f, 0.24f, 0.34f));
        b.Box(on(0.05f, 0.2f), {width, 0.3f, 0.1f}, Color(0.85f, 0.47f, 0.14f));  // the skirting
        b.Box(on(kWallHeight - 0.9f, 0.25f), {width * 0.5f, 0.22f, 0.1f}, Color(1.0f, 0.95f, 0.82f));
    }
    return b.Build();
}

Showroom BuildShowroom(eng::Engine& e, const std::vector<VehicleInfo>& vehicles,
                       const std::vector<AnimalInfo>& animals) {
    Showroom room;
    eng::SceneObject& stage = e.CreateObject("Showroom");
    stage.AddComponent<eng::RenderSettings>();
    eng::SceneObject& sun = e.CreateObject("Sun", &stage.transform());
    sun.AddComponent<eng::Light>();
    sun.transform().SetRotation(eng::math::Euler(50, -30, 0));

    Render(e, "Stage", stage.transform(), StageMesh(),
           eng::Material::Create(eng::Color(1, 1, 1, 1), "stage"));
    eng::SceneObject& table = Render(e, "Turntable", stage.transform(), models::Turntable(kTurntableRadius),
                                     eng::Material::Create(eng::Color(1, 1, 1, 1), "turntable"));
    table.AddComponent<TurntableMotor>();
    // The garage's paint of this run, when there is one (the first scene has no progress store yet).
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(e).get();
    for (size_t i = 0; i < vehicles.size(); ++i) {
        const VehicleInfo& v = vehicles[i];
        // The vehicle's own colour is the fallback. Stored paints are keyed by the index from 0,
        // unlike the chosen vehicle's number, which starts at 1.
        eng::Color paint = v.color;
        if (prefs)
            if (auto it = prefs->vehicleColors.find(static_cast<int32_t>(i));
                it != prefs->vehicleColors.end())
                paint = it->second;
        auto body = eng::Material::Create(paint, v.name + " paint");
        body->gloss = 0.35f;
        body->glossSharpness = 40;
        // Entry i of the materials, the vehicles and the mounts belongs to the same vehicle.
        // RiderKart picks a mount by that index, so the three lists have to grow together.
        room.bodyMaterials.push_back(body);
        const models::VehicleMeshes meshes = models::Vehicle(v.model);
        room.vehicles.push_back(&BuildVehicle(e, v.name, meshes, table.transform(), body));
        // The same kart again, under the animal page's rider; it shares the paint.
        eng::SceneObject& mount = BuildVehicle(e, v.name + "Mount", meshes, table.transform(), body);
        // Mounts start hidden and RiderKart turns them on; the vehicles and riders are left active
        // here.
        mount.SetActive(false);
        room.mounts.push_back(&mount);
    }
    for (const AnimalInfo& a : animals) {
        eng::SceneObject& rider =
            Render(e, a.name, table.transform(), models::Rider(a.model, a.color, a.accent),
                   eng::Material::Create(eng::Color(1, 1, 1, 1), a.name + " fur"));
        // All riders share this one seat, so two active at once would stand inside each other.
        rider.transform().SetLocalPosition(kRiderSeat);
        rider.transform().SetLocalScale(Vec3(kRiderScale));
        room.animals.push_back(&rider);
    }
    // The lists are copied as they are now, so this has to follow both loops; a model added later
    // would go unnoticed.
    auto& mounts = table.AddComponent<RiderKart>();
    for (auto* v : room.vehicles) mounts.vehicles.push_back(v);
    for (auto* a : room.animals) mounts.riders.push_back(a);
    for (auto* m : room.mounts) mounts.karts.push_back(m);

    // The camera has no parent: under the table it would turn along, and the models would seem to
    // stand still.
    eng::SceneObject& cam = e.CreateObject("MainCamera");
    auto& camera = cam.AddComponent<eng::Camera>();
    camera.fieldOfView = 45;
    camera.backgroundColor = eng::Color(0.16f, 0.2f, 0.3f, 1);
    cam.AddComponent<eng::AudioListener>();
    room.camera = &cam.AddComponent<SelectionCamera>();
    room.camera->distance = 6;
    return room;
}

}  // namespace content
