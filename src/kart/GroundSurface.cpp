/*
 * Answers how much grip and speed a surface gives. The base class uses one preset for the whole
 * collider and ignores the position. The terrain class copies its texture weights at creation,
 * finds the heaviest layer at a position and answers from that layer's preset. Both take their
 * grip from FrictionOf, which chooses between the preset's figure and the collider's material.
 */
#include "kart/GroundSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace Torvane {

using eng::Vec3;
using eng::math::Clamp01;

void GroundSurface::OnCreate() {
    col = GetComponent<eng::Collider>();
}

std::shared_ptr<GroundSurfacePreset> GroundSurface::GetProps() const {
    return props ? props : std::make_shared<GroundSurfacePreset>();
}

float GroundSurface::FrictionOf(const GroundSurfacePreset& preset, const eng::Collider* collider) {
    if (!preset.useColliderFriction || !collider) return preset.friction;
    // A collider without a material gives 1 here, not the preset's own friction.
    return collider->material ? collider->material->dynamicFriction : 1.0f;
}

float GroundSurface::GetFriction() {
    // Unlike GetProps, this stores the default, so later calls reuse it.
    if (!props) props = std::make_shared<GroundSurfacePreset>();
    return FrictionOf(*props, col.get());
}

float GroundSurface::GetSpeed() {
    if (!props) props = std::make_shared<GroundSurfacePreset>();
    return props->speed;
}

float GroundSurface::GetFriction(const Vec3&) {
    return GetFriction();
}
float GroundSurface::GetSpeed(const Vec3&) {
    return GetSpeed();
}

void TerrainSurface::OnCreate() {
    // The base step finds the collider that FrictionOf needs later.
    GroundSurface::OnCreate();
    tr = &transform();
    auto* terrain = GetComponent<eng::TerrainCollider>();
    if (terrain && terrain->data) {
        terDat = terrain->data;
        UpdateAlphamaps();
    }
}

void TerrainSurface::UpdateAlphamaps() {
    if (!terDat) return;
    terrainAlphamap.width = terDat->alphaRows;
    terrainAlphamap.height = terDat->alphaColumns;
    terrainAlphamap.layers = terDat->layers;
    // The weights are a copy, so a change to the terrain's map shows only after another call.
    terrainAlphamap.weights = terDat->alphamap;
}

namespace {
// Wheels query the terrain every physics step; answering "no surface" must not allocate.
const std::shared_ptr<GroundSurfacePreset>& SharedDefaultPreset() {
    static const auto preset = std::make_shared<GroundSurfacePreset>();
    return preset;
}
}  // namespace

std::shared_ptr<GroundSurfacePreset> TerrainSurface::GetDominantGroundSurfaceAtPoint(
    const Vec3& position) const {
    std::shared_ptr<GroundSurfacePreset> result;
    const Alphamap& map = terrainAlphamap;
    // Without terrain data there is nothing to read: a scene error, answered with the default.
    if (!terDat || !tr || groundSurfaces.empty() || map.width <= 0 || map.height <= 0 ||
        map.weights.size() < static_cast<size_t>(map.width) * map.height * map.layers)
        return SharedDefaultPreset();
    Vec3 origin = tr->position();
    float u = Clamp01((position.z - origin.z) / terDat->size.z);
    float v = Clamp01((position.x - origin.x) / terDat->size.x);
    // With 5 rows, a point a quarter of the way along z gives 0.25 * 4 = row 1. The last row is
    // reached only at the far edge, and points outside the terrain are clamped to its border.
    int row = static_cast<int>(std::floor(u * static_cast<float>(map.width - 1)));
    int column = static_cast<int>(std::floor(v * static_cast<float>(map.height - 1)));
    float best = 0;
    for (int i = 0; i < map.layers; ++i) {
        float w = map.At(row, column, i);
        // Starting from 0 with a strict comparison, equal weights keep the lower layer, and a
        // point with no positive weight leaves the result empty.
        if (w > best) {
            best = w;
            // Layers beyond the end of the list share its last preset.
            result = groundSurfaces[std::min<size_t>(static_cast<size_t>(i), groundSurfaces.size() - 1)];
        }
    }
    return result ? result : SharedDefaultPreset();
}

float TerrainSurface::GetFriction(const std::shared_ptr<GroundSurfacePreset>& preset) const {
    return FrictionOf(preset ? *preset : GroundSurfacePreset{}, col.get());
}

float TerrainSurface::GetSpeed(const std::shared_ptr<GroundSurfacePreset>& preset) const {
    return preset ? preset->speed : GroundSurfacePreset{}.speed;
}

float TerrainSurface::GetFriction(const Vec3& position) {
    return GetFriction(GetDominantGroundSurfaceAtPoint(position));
}
float TerrainSurface::GetSpeed(const Vec3& position) {
    return GetSpeed(GetDominantGroundSurfaceAtPoint(position));
}

}  // namespace Torvane
