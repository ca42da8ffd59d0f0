#include "content/scenes/GhostKart.h"

#include "content/models/Models.h"
#include "content/models/Shapes.h"
#include "content/scenes/GameKart.h"
#include "content/scenes/SceneBuild.h"

namespace content {

namespace m = eng::math;
using eng::Vec3;

namespace {

std::shared_ptr<eng::Material> SeeThrough(const eng::Color& tint, float alpha, bool additive = false) {
    // Washed towards a pale blue: a ghost reads as a ghost over any road, and as the vehicle still.
    static constexpr eng::Color kPale{0.75f, 0.9f, 1.0f, 1};
    auto mat =
        eng::Material::Create(eng::Color(m::Lerp(tint.r, kPale.r, 0.6f), m::Lerp(tint.g, kPale.g, 0.6f),
                                         m::Lerp(tint.b, kPale.b, 0.6f), alpha),
                              "Ghost");
    mat->transparent = true;
    mat->additive = additive;
    return mat;
}

}  // namespace

GhostPlayer& BuildGhostKart(eng::Engine& e, const VehicleInfo& vehicle) {
    const Torvane::StandardKartOptions shape = GameKartShape();
    eng::SceneObject& root = e.CreateObject("Ghost");
    auto& player = root.AddComponent<GhostPlayer>();
    // The recorded pose is the visual holder's; the game's model hangs below it as in GameKart.
    eng::SceneObject& model = e.CreateObject("Model", &root.transform());
    model.transform().SetLocalPosition(Vec3(0, -0.2f, 0));
    const models::VehicleMeshes meshes = models::Vehicle(vehicle.model);
    auto body = SeeThrough(vehicle.color, 0.4f);
    Render(e.CreateObject("Body", &model.transform()), meshes.body, body);
    Render(e.CreateObject("Details", &model.transform()), meshes.details,
           SeeThrough(eng::Color(1, 1, 1), 0.35f));
    auto wheel = models::Wheel(shape.wheelRadius, 0.28f);
    auto wheelMat = SeeThrough(eng::Color(0.2f, 0.2f, 0.25f), 0.4f);
    for (float side : {-1.0f, 1.0f}) {
        for (float z : {shape.wheelHalfBase, -shape.wheelHalfBase}) {
            // A pivot that steers, and the wheel on it with its axle across the kart.
            eng::SceneObject& pivot = e.CreateObject("WheelPivot", &root.transform());
            pivot.transform().SetLocalPosition(Vec3(side * shape.wheelHalfTrack, -shape.wheelRadius, z));
            eng::SceneObject& w = e.CreateObject("Wheel", &pivot.transform());
            w.transform().SetLocalRotation(m::LookRotation(Vec3(side, 0, 0), m::kUp));
            Render(w, wheel, wheelMat);
            if (z > 0) player.frontWheels.emplace_back(&pivot.transform());
        }
    }
    // The flame of a boost, behind the kart.
    eng::SceneObject& flame = e.CreateObject("BoostFlame", &root.transform());
    flame.transform().SetLocalPosition(Vec3(0, 0.1f, -1.1f));
    ShapeBuilder glow;
    glow.Sphere(At(Vec3(0.0f), Vec3(0.28f, 0.28f, 0.7f)), 1, 4, 8, eng::Color(1, 1, 1));
    Render(flame, glow.Build(), SeeThrough(eng::Color(1.0f, 0.55f, 0.1f), 0.6f, true));
    flame.SetActive(false);
    player.boostFlame = &flame;
    return player;
}

}  // namespace content
