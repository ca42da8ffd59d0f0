#pragma once
// What the track content builders share (internal to content/scenes): one builder per feature of a
// track. BuildTrackContent calls them in a fixed order, and the order is part of a seeded race:
// objects are created, their bodies added to the physics world and found again in that order.
#include <memory>
#include <string>

#include "content/scenes/TrackContent.h"
#include "platform/render/Mesh.h"

namespace content::track {

// The meshes every track shares, made once per run.
struct Shared {
    std::shared_ptr<eng::Mesh> itemBox, itemMark, boostPad, oil, barrel, coin, gate, cone;
    std::shared_ptr<eng::Mesh> pickups[3], trees[4], rocks[3];
};
Shared& Meshes();

eng::SceneObject& Placed(eng::Engine& e, const std::string& name, eng::Transform& parent, const Pose& pose);

struct TrackAssembly {
    eng::Engine& e;
    eng::Transform& root;
    const TrackLayout& L;
    const TrackGeometry& g;
    const TrackContentInputs& in;
    Shared& meshes;
    BuiltTrack& out;

    void Surfaces() const;   // road, kerbs, shoulders, walls, the arena's ground and fence, ramps
    void BoostPads() const;  // TrackPickups.cpp, as are the next four
    void ItemBoxes() const;
    void Hazards() const;
    void MissilePickups() const;
    void Coins() const;
    void FinishAndSpawn() const;  // TrackRoute.cpp, as are the next two
    void Route() const;           // waypoint lanes, centre line, checkpoints; sets out.route
    void ComputerKarts() const;   // on the route's lanes; after Route
    void Props() const;           // TrackProps.cpp: trees, rocks and cones beyond the road
};

}  // namespace content::track
