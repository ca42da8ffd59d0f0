#pragma once
// The game's low-poly models, built by code: six vehicle bodies, wheels, six animal riders,
// item boxes, missiles and track dressing.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace content::models {

// A kart: the painted body (white, tinted by its material, which the garage's colour buttons
// change) and the details (glass, lights, trim) in their own colours. Origin at the body centre,
// length along z.
struct VehicleMeshes {
    std::shared_ptr<eng::Mesh> body, details;
};
VehicleMeshes Vehicle(const std::string& style);
// The styles Vehicle and Rider draw (a data file may name no other).
inline constexpr const char* kVehicleStyles[] = {"roadster", "buggy", "micro", "muscle", "racer", "rocket"};
inline constexpr const char* kRiderStyles[] = {"bear", "fox", "cat", "rabbit", "penguin", "frog"};
// Local z is the axle.
std::shared_ptr<eng::Mesh> Wheel(float radius, float width);
std::shared_ptr<eng::Mesh> Rider(const std::string& style, const eng::Color& fur, const eng::Color& accent);
// The item box's see-through shell (drawn with a transparent material), and the solid mark that
// spins inside it.
std::shared_ptr<eng::Mesh> ItemBox();
std::shared_ptr<eng::Mesh> ItemMark();
// Missile kinds 0 homing, 1 bouncer, 2 rocket, each its own shape.
std::shared_ptr<eng::Mesh> Missile(int kind, const eng::Color& color);
std::shared_ptr<eng::Mesh> MissilePickup(int kind);
std::shared_ptr<eng::Mesh> BoostPad(float width, float length);
std::shared_ptr<eng::Mesh> Tree(int variant);
std::shared_ptr<eng::Mesh> Rock(int variant);
std::shared_ptr<eng::Mesh> TrafficCone();
std::shared_ptr<eng::Mesh> Barrel();
// The coin store's champion trophy: a gold cup on a plinth, 1 m tall, standing at the origin.
std::shared_ptr<eng::Mesh> Trophy();
std::shared_ptr<eng::Mesh> OilSlick();
std::shared_ptr<eng::Mesh> FinishGate(float width);
std::shared_ptr<eng::Mesh> Turntable(float radius);

}  // namespace content::models
