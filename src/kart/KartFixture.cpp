/*
 * Creates box colliders and a complete kart directly in an engine's scene. BuildStandardKart opens
 * a creation batch, adds the root, body, visual holder and wheels, and stores their pointers both
 * in Kart and in the returned struct. The configure callback runs last. The struct holds plain
 * pointers, so use it only while those objects exist.
 */
#include "kart/KartFixture.h"

namespace Torvane {

using eng::Vec3;

eng::SceneObject& CreateBox(eng::Engine& engine, const std::string& name, const Vec3& center,
                            const Vec3& size, const Vec3& rotationDegrees, int layer) {
    eng::SceneObject& box = engine.CreateObject(name);
    box.SetLayer(layer);
    box.transform().SetPositionAndRotation(center, eng::math::Euler(rotationDegrees));
    // The size goes on the collider and the transform's scale is left alone.
    box.AddComponent<eng::BoxCollider>().size = size;
    return box;
}

StandardKart BuildStandardKart(eng::Engine& engine, const StandardKartOptions& o,
                               const std::function<void(StandardKart&)>& configure) {
    StandardKart k;
    eng::Engine::CreationBatch batch(engine);
    eng::SceneObject& root = engine.CreateObject(o.name);
    root.SetLayer(o.layer);
    root.transform().SetPosition(o.position);
    k.object = &root;

    eng::SceneObject& rot = engine.CreateObject("Rotator", &root.transform());
    rot.SetLayer(o.layer);
    // The yaw turns the rotator only; the root gets a position but no rotation here.
    rot.transform().SetLocalRotation(eng::math::Euler(0, o.yawDegrees, 0));
    k.rotator = &rot.transform();
    std::vector<eng::Collider*> body;
    if (o.bumperRadius > 0) {
        // A bumperZ of 0.7 puts one capsule at z 0.7 and the other at -0.7; the default of 0 puts
        // both at the same place.
        for (float z : {o.bumperZ, -o.bumperZ}) {
            auto& bumper = rot.AddComponent<eng::CapsuleCollider>();
            bumper.radius = o.bumperRadius;
            bumper.height = o.bumperWidth;
            bumper.direction = 0;
            bumper.center = Vec3(0, o.bodyHeight, z);
            body.push_back(&bumper);
        }
    } else {
        auto& sphere = rot.AddComponent<eng::SphereCollider>();
        sphere.radius = o.bodyRadius;
        sphere.center = Vec3(0, o.bodyHeight, 0);
        body.push_back(&sphere);
    }
    // Zero is a real setting that gives a frictionless material; only a negative value skips it.
    if (o.bodyFriction >= 0) {
        auto material = std::make_shared<eng::PhysicsMaterial>();
        material->dynamicFriction = o.bodyFriction;
        material->staticFriction = o.bodyFriction;
        // Both bumpers share one material, so a later change to it affects the two together.
        for (eng::Collider* c : body) c->material = material;
    }

    // Made after the rotator to become the root's children 1 and 2. Another root child created
    // earlier would shift those indices.
    for (const char* name : {"Hitparticle1", "Hitparticle2"}) {
        eng::SceneObject& p = engine.CreateObject(name, &root.transform());
        p.SetActive(false);
    }

    eng::SceneObject& holder = engine.CreateObject("VisualHolder", &rot.transform());
    k.visualHolder = &holder.transform();

    k.body = &root.AddComponent<eng::Rigidbody>();
    k.body->mass = o.mass;
    k.kart = &root.AddComponent<Kart>();
    k.kart->rotator = k.rotator;
    k.kart->visualHolder = k.visualHolder;

    // Left is negative x and front is positive z. With the default options WheelRR sits at x 0.5,
    // z -0.7.
    const struct {
        const char* name;
        float x, z;
        bool front;
    } layout[4] = {{"WheelFL", -o.wheelHalfTrack, o.wheelHalfBase, true},
                   {"WheelFR", o.wheelHalfTrack, o.wheelHalfBase, true},
                   {"WheelRL", -o.wheelHalfTrack, -o.wheelHalfBase, false},
                   {"WheelRR", o.wheelHalfTrack, -o.wheelHalfBase, false}};
    for (int i = 0; i < 4; ++i) {
        eng::SceneObject& w = engine.CreateObject(layout[i].name, &rot.transform());
        w.SetLayer(o.layer);
        w.transform().SetLocalPosition(Vec3(layout[i].x, 0, layout[i].z));
        auto& wheel = w.AddComponent<KartWheel>();
        wheel.radius = o.wheelRadius;
        wheel.width = 0.25f;
        // Front wheels steer and rear wheels drive: WheelFL gets 0.5 and is not driven, WheelRR
        // gets 0 and is.
        wheel.steerAmount = layout[i].front ? 0.5f : 0.0f;
        wheel.driven = !layout[i].front;
        eng::SceneObject& vis = engine.CreateObject(std::string(layout[i].name) + "Model", &w.transform());
        wheel.visualWheel = &vis.transform();
        // Both lists are filled in layout order, so index 2 is WheelRL in each.
        k.wheels[i] = &wheel;
        k.kart->wheels.emplace_back(&wheel);
    }
    k.presets = &root.AddComponent<KartPresetControl>();
    // By now every pointer in k is set, and the batch stays open until the function returns.
    if (configure) configure(k);
    return k;
}

}  // namespace Torvane
