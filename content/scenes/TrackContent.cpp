/*
 * Turns a finished layout and its geometry into scene objects by running one builder after another
 * over a single TrackAssembly. The assembly holds references to the engine, the root, the inputs
 * and the result, so the builders fill the returned BuiltTrack in place. Meshes that do not depend
 * on the layout come from one set, built on first use and reused by later tracks.
 */
#include "content/scenes/TrackContent.h"

#include "content/models/Models.h"
#include "content/models/Shapes.h"
#include "content/scenes/TrackParts.h"

namespace content {

using eng::Color;
using eng::Vec3;

TrackPalette PaletteFor(int environment) {
    TrackPalette p;
    // The struct's defaults are the sunny look; this branch replaces all six colours.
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

namespace track {

Shared& Meshes() {
    // A function-local static, so the lambda runs on the first call only and later calls return
    // the same meshes.
    static Shared s = [] {
        Shared m;
        m.itemBox = models::ItemBox();
        m.itemMark = models::ItemMark();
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

eng::SceneObject& Placed(eng::Engine& e, const std::string& name, eng::Transform& parent, const Pose& pose) {
    eng::SceneObject& o = e.CreateObject(name, &parent);
    o.transform().SetPositionAndRotation(pose.position, pose.rotation);
    return o;
}

}  // namespace track

BuiltTrack BuildTrackContent(eng::Engine& e, eng::SceneObject& rootObj, const TrackContentInputs& in) {
    BuiltTrack out;
    out.root = &rootObj;
    // Layout and geometry are dereferenced here, so both must be set.
    const track::TrackAssembly t{e, rootObj.transform(), *in.layout, *in.geometry, in, track::Meshes(), out};
    t.Surfaces();
    t.BoostPads();
    t.ItemBoxes();
    t.Hazards();
    t.MissilePickups();
    t.Coins();
    t.FinishAndSpawn();
    t.Route();
    t.ComputerKarts();
    t.Props();
    return out;
}

}  // namespace content
