#pragma once
// Skid marks of one wheel: while the wheel slides on the ground it draws a strip mesh under itself,
// committing an edge every `markGap` seconds. A strip ends when the wheel stops sliding or leaves
// the ground, when the surface changes, or when it is full (then the next one continues it). Each
// finished strip is handed to its TireMark, which fades it out later.
//
// Strips lie under the ground object the wheel stands on, so they move with it. Edges are vertex
// pairs (k, k + 1), k even: left edge points at even indices, right at odd.
#include <memory>
#include <vector>

#include "kart/GroundSurfacePreset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace Torvane {

class KartWheel;

// Probe settings of the mark renderers. Our renderer has no probes; the values are scene data.
enum class LightProbeUsage { Off, BlendProbes };
enum class ReflectionProbeUsage { Off, BlendProbes };

class TireMarkMaker : public eng::Component {
public:
    eng::Ref<eng::Transform> tr;      // this wheel's transform
    eng::Ref<KartWheel> wheel;        // on this object
    std::shared_ptr<eng::Mesh> mesh;  // of the strip being drawn
    std::vector<int> tris;            // 3 x markLength
    std::vector<eng::Vec3> verts;     // 2 x markLength, in the strip's local space
    std::vector<eng::Vec2> uvs;
    std::vector<eng::Color> colors;
    eng::Vec3 leftPoint{0.0f}, rightPoint{0.0f};          // edge under the wheel this frame
    eng::Vec3 leftPointPrev{0.0f}, rightPointPrev{0.0f};  // last edge of the previous strip
    bool creatingMark = false;
    bool continueMark = false;           // the next strip starts where the last one ended
    eng::Ref<eng::SceneObject> curMark;  // the strip being drawn, or the last one
    eng::Ref<eng::Transform> curMarkTr;
    int curEdge = 0;     // vertex index of the live edge
    float gapDelay = 0;  // seconds to the next commit
    std::shared_ptr<GroundSurfacePreset> defaultSurface, curSurface, prevSurface;
    float continuousSlide = 0;  // on an always-slide surface, 0..0.9
    float markHeight = 0.1f;    // above the contact point, along its normal (m)
    int markLength = 20;        // edges per strip buffer; at least 4
    float markGap = 0.2f;       // seconds between committed edges
    float lifeTime = 5;         // seconds a finished strip stays
    float fadeRate = 1;         // alpha per second while it fades
    float markOffset = 0;       // sideways, in half wheel widths, mirrored on left wheels
    bool calculateNormals = true;
    bool calculateTangents = false;                      // normals too
    std::shared_ptr<eng::Material> defaultMarkMaterial;  // when the surface has none
    eng::ShadowCasting markShadowCastMode = eng::ShadowCasting::Off;
    LightProbeUsage markLightProbeMode = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage markReflectionProbeMode = ReflectionProbeUsage::BlendProbes;

    void StartMark();
    void UpdateMark();
    void EndMark();

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void UpdateEdgePoints(const KartWheel& w);
    // Live edge at curEdge; every later vertex collapsed onto it, transparent.
    void PlaceLiveEdge();
    void RefreshMeshShape();
    bool warnedLength_ = false;
};

}  // namespace Torvane
