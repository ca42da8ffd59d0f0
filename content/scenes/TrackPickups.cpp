// What stands on the road: boost pads, item boxes, hazards, missile pick-ups and coins.
#include "content/models/Shapes.h"
#include "content/scenes/SceneBuild.h"
#include "content/scenes/TrackParts.h"
#include "control/ItemCaster.h"
#include "flow/CoinPickup.h"
#include "flow/RaceTriggers.h"
#include "kart/BoostPad.h"
#include "kart/Hazard.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "presentation/ShowsWith.h"
#include "presentation/Spinner.h"

namespace content::track {

using eng::Color;
using eng::Vec3;

namespace {

// Any name but Pitch or Roll gives Yaw, so an unknown axis is not an error.
Torvane::Kart::SpinAxis AxisOf(const std::string& name) {
    if (name == "Pitch") return Torvane::Kart::SpinAxis::Pitch;
    if (name == "Roll") return Torvane::Kart::SpinAxis::Roll;
    return Torvane::Kart::SpinAxis::Yaw;
}

}  // namespace

void TrackAssembly::BoostPads() const {
    for (const BoostPadSpec& p : L.boostPads) {
        // Lifted by 0.02 so that the pad's mesh does not lie in the same plane as the road and
        // flicker.
        eng::SceneObject& o = Placed(e, "BoostPad", root, g.PoseAt(p.at, p.offset, 0.02f));
        auto& box = o.AddComponent<eng::BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(3.0f, 1.2f, 4.0f);
        // Half the height, so the trigger stands on the pad instead of reaching below it. Its 3 by
        // 4 footprint matches the size given to the pad's mesh in Meshes().
        box.center = Vec3(0, 0.6f, 0);
        auto& pad = o.AddComponent<Torvane::BoostPad>();
        pad.boostAmount = p.amount;
        pad.boostForce = p.force;
        pad.delayInterval = p.delay;
        pad.continuous = p.continuous;
        Render(e.CreateObject("Model", &o.transform()), meshes.boostPad, eng::Material::Create());
    }
}

void TrackAssembly::ItemBoxes() const {
    // One material serves all the item boxes of the track.
    auto boxMat = eng::Material::Create(Color(1, 1, 1, 0.9f), "ItemBox");
    boxMat->transparent = true;
    for (const ItemBoxSpec& b : L.itemBoxes) {
        // One box for each offset, all at the same distance along the track, so several offsets
        // make a row across the road.
        for (float off : b.offsets) {
            eng::SceneObject& o = Placed(e, "ItemBox", root, g.PoseAt(b.at, off, 1.2f));
            auto& box = o.AddComponent<eng::BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(1.8f);
            auto& giver = o.AddComponent<Torvane::ItemGiver>();
            giver.itemName = b.item;
            giver.ammo = b.ammo;
            giver.cooldown = b.cooldown;
            auto& shell = Render(o, meshes.itemBox, boxMat);
            o.AddComponent<Torvane::Spinner>().degreesPerSecond = 60;
            // The mark inside turns the other way, and hides with the box while it refills.
            eng::SceneObject& mark = e.CreateObject("Mark", &o.transform());
            Render(mark, meshes.itemMark, eng::Material::Create());
            // The mark is a child of the box and is carried round with it at 60 degrees a second,
            // so its own -150 leaves it turning at about -90 as seen from the road.
            mark.AddComponent<Torvane::Spinner>().degreesPerSecond = -150;
            mark.AddComponent<Torvane::ShowsWith>().source = &shell;
        }
    }
}

void TrackAssembly::Hazards() const {
    for (const HazardSpec& h : L.hazards) {
        // The axis also decides what the hazard is: Yaw makes a flat slick that karts drive
        // through, anything else a barrel whose collider is not made a trigger.
        bool slick = h.axis == "Yaw";
        eng::SceneObject& o = Placed(e, slick ? "OilSlick" : "Barrel", root, g.PoseAt(h.at, h.offset, 0.0f));
        if (slick) {
            auto& box = o.AddComponent<eng::BoxCollider>();
            box.isTrigger = true;
            // Only the slick grows with the radius: 1.5 gives a trigger 3.6 wide and 3 long, still
            // 0.8 high. The barrel keeps its fixed size.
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
}

void TrackAssembly::MissilePickups() const {
    for (const PickupSpec& p : L.pickups) {
        eng::SceneObject& o = Placed(e, "MissilePickup", root, g.PoseAt(p.at, p.offset, 0.0f));
        auto& cap = o.AddComponent<eng::CapsuleCollider>();
        cap.isTrigger = true;
        cap.radius = 1.2f;
        cap.height = 3.0f;
        cap.center = Vec3(0, 1.2f, 0);
        // The same number picks the enum value here and the mesh further down, so it must be 0 to
        // 2, the range of meshes.pickups.
        o.AddComponent<GetMissile>().missiles = static_cast<Missiles>(p.missile);
        // Child 0 shows when picked up; children 1 and 2 are hidden then.
        eng::SceneObject& taken = e.CreateObject("Taken", &o.transform());
        // Hidden at the start, so an untouched pick-up shows its model and not the ring.
        taken.SetActive(false);
        ShapeBuilder ring;
        ring.Cylinder(At(Vec3(0, 0.05f, 0)), 1.2f, 0.05f, 1, 12, Color(1, 1, 1, 0.6f));
        auto ringMat = eng::Material::Create(Color(1, 1, 1, 0.6f));
        ringMat->transparent = true;
        Render(taken, ring.Build(), ringMat);
        // Created after "Taken" and before "Glow", because the creation order gives the child
        // numbers named above.
        eng::SceneObject& model = e.CreateObject("Model", &o.transform());
        Render(model, meshes.pickups[p.missile], eng::Material::Create());
        // Turns about the model's own axis, so it stays in line with the road where the pick-up is
        // tilted.
        model.AddComponent<Torvane::Spinner>().space = eng::Space::Self;
        // Has nothing to draw; it fills the place of child 2.
        e.CreateObject("Glow", &o.transform());
    }
}

// The first line starts at 120 and none starts within 60 of the end, so a track of 180 or less
// gets no coins. A length of 500 gives lines at 120 and 290, ten coins in all.
void TrackAssembly::Coins() const {
    // Coins in short lines along the track.
    for (float d = 120; d < g.length - 60; d += 170) {
        // Lines alternate sides, as 340 is twice the spacing: 120 gives -2.5, 290 gives 2.5, and
        // 460 leaves 120 again, so -2.5.
        float lane = std::fmod(d, 340.0f) < 170 ? -2.5f : 2.5f;
        for (int i = 0; i < 5; ++i) {
            // Coins stand 3 apart, so the line from 120 ends at 132.
            eng::SceneObject& o = Placed(e, "Coin", root, g.PoseAt(d + i * 3.0f, lane, 0.9f));
            auto& s = o.AddComponent<eng::SphereCollider>();
            s.isTrigger = true;
            s.radius = 0.7f;
            o.AddComponent<CoinPickup>();
            Render(o, meshes.coin, eng::Material::Create());
            o.AddComponent<Torvane::Spinner>().degreesPerSecond = 180;
        }
    }
}

}  // namespace content::track
