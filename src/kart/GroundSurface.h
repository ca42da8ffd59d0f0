#pragma once
// Per-collider ground surfaces: grip and speed factors for the wheels standing on them.
#include <memory>
#include <vector>

#include "kart/GroundSurfacePreset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace Torvane {

class GroundSurface : public eng::Component {
public:
    std::shared_ptr<GroundSurfacePreset> props;  // scene-set; absent behaves as a default preset
    eng::Ref<eng::Collider> col;                 // the collider on the same object

    // `props`, or a fresh default preset (not stored) when there is none.
    std::shared_ptr<GroundSurfacePreset> GetProps() const;
    virtual float GetFriction();
    virtual float GetFriction(const eng::Vec3& position);
    virtual float GetSpeed();
    virtual float GetSpeed(const eng::Vec3& position);

protected:
    void OnCreate() override;
    // Grip of `preset` on collider `collider`, following the preset's useColliderFriction.
    static float FrictionOf(const GroundSurfacePreset& preset, const eng::Collider* collider);
};

// A terrain whose texture layers mark the surface kind: layer i uses groundSurfaces[i].
class TerrainSurface : public GroundSurface {
public:
    // Texture weights indexed [row][column][layer]; rows follow the terrain's z, columns its x.
    struct Alphamap {
        int width = 0;   // rows
        int height = 0;  // columns
        int layers = 0;
        std::vector<float> weights;
        float At(int row, int column, int layer) const {
            return weights[(static_cast<size_t>(row) * height + column) * layers + layer];
        }
    };

    eng::Ref<eng::Transform> tr;
    std::shared_ptr<eng::TerrainData> terDat;
    Alphamap terrainAlphamap;
    std::vector<std::shared_ptr<GroundSurfacePreset>> groundSurfaces;

    void UpdateAlphamaps();
    std::shared_ptr<GroundSurfacePreset> GetDominantGroundSurfaceAtPoint(const eng::Vec3& position) const;

    using GroundSurface::GetFriction;
    using GroundSurface::GetSpeed;
    float GetFriction(const std::shared_ptr<GroundSurfacePreset>& preset) const;
    float GetSpeed(const std::shared_ptr<GroundSurfacePreset>& preset) const;
    float GetFriction(const eng::Vec3& position) override;
    float GetSpeed(const eng::Vec3& position) override;

protected:
    void OnCreate() override;
};

}  // namespace Torvane
