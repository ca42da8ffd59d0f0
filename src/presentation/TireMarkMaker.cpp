#include "presentation/TireMarkMaker.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "kart/F.h"
#include "kart/KartWheel.h"
#include "platform/core/Engine.h"
#include "presentation/TireMark.h"

namespace Torvane {

using eng::Vec2;
using eng::Vec3;
using namespace eng::math;

namespace {
// Fewer edges leave no room for the strip's quads.
constexpr int kMinMarkLength = 4;
// Slide strength from the wheel's rotation rate (degrees per second) on always-slide surfaces.
constexpr float kContinuousSlidePerRate = 0.01f;
constexpr float kMaxContinuousSlide = 0.9f;
// Committed edges vary between this share of the slide strength and all of it, for an uneven mark.
constexpr float kMinEdgeAlphaShare = 0.7f;
// Edges at or below this vertex index stay transparent so a strip fades in.
constexpr int kLastClearStartEdge = 5;
// Edges this close to the end of the buffer stay transparent so a strip fades out.
constexpr int kClearEndEdges = 2;
}  // namespace

void TireMarkMaker::OnCreate() {
    tr = &transform();
    wheel = GetComponent<KartWheel>();
    defaultSurface = std::make_shared<GroundSurfacePreset>();
    curSurface = std::make_shared<GroundSurfacePreset>();
    prevSurface = std::make_shared<GroundSurfacePreset>();
}

void TireMarkMaker::OnFrame() {
    KartWheel* w = wheel.get();
    if (!w) return;
    const bool alwaysSlide = w->grounded && w->surfaceProps && w->surfaceProps->alwaysSlide;
    continuousSlide =
        alwaysSlide ? std::min(kMaxContinuousSlide, std::fabs(w->rotationRate * kContinuousSlidePerRate))
                    : 0.0f;

    if (w->grounded && (w->sliding || continuousSlide > 0)) {
        prevSurface = curSurface;
        curSurface = w->surfaceProps;
        if (creatingMark) {
            // A new surface gets its own strip (and material), started next frame.
            if (curSurface != prevSurface) EndMark();
        } else {
            prevSurface = curSurface;
            StartMark();
        }
        if (curMarkTr) UpdateEdgePoints(*w);
    } else {
        if (creatingMark) EndMark();
        continueMark = false;
    }

    if (creatingMark && curEdge < markLength) UpdateMark();
    // A full strip ends here; the next frame starts another from its last edge.
    if (creatingMark && curEdge >= markLength) EndMark();
}

void TireMarkMaker::UpdateEdgePoints(const KartWheel& w) {
    const Vec3 normal = w.contactNormal;
    const Vec3 across = ProjectOnPlane(Normalized(AngleAxis(90, normal) * tr->forward()), normal);
    const Vec3 half = across * w.width * -0.5f;
    // Rolling backwards swaps the edges; left wheels mirror the offset.
    const float side = static_cast<float>(w.flippedSideFactor);
    const float k = Sign(w.rotationRate) * side;
    const float m = markOffset * side;
    const Vec3 c = w.contactPoint();
    const Vec3 lift = normal * markHeight;
    leftPoint = curMarkTr->InverseTransformPoint(c + half * (k - m) + lift);
    rightPoint = curMarkTr->InverseTransformPoint(c - half * (k + m) + lift);
}

void TireMarkMaker::StartMark() {
    if (markLength < kMinMarkLength) {
        if (!warnedLength_)
            eng::Log::Error("TireMarkMaker on '", object().name(), "': markLength is ", markLength,
                            "; a strip needs at least ", kMinMarkLength,
                            " edges, so this wheel draws no marks");
        warnedLength_ = true;
        return;
    }
    creatingMark = true;
    eng::SceneObject& strip = engine().CreateObject("Tire Mark");
    KartWheel* w = wheel.get();
    if (w && w->contactTr) strip.transform().SetParent(w->contactTr.get(), true);
    curMark = &strip;
    curMarkTr = &strip.transform();
    strip.AddComponent<TireMark>();
    auto& renderer = strip.AddComponent<eng::MeshRenderer>();
    renderer.material =
        curSurface && curSurface->tireMarkMaterial ? curSurface->tireMarkMaterial : defaultMarkMaterial;
    renderer.castShadows = markShadowCastMode;
    mesh = eng::Mesh::Create();
    renderer.mesh = mesh;

    const size_t vertexCount = 2 * static_cast<size_t>(markLength);
    verts.assign(vertexCount, Vec3(0.0f));
    tris.assign(3 * static_cast<size_t>(markLength), 0);
    if (continueMark) {
        verts[0] = leftPointPrev;
        verts[1] = rightPointPrev;
        const int joint[6] = {0, 3, 1, 0, 2, 3};
        std::copy(std::begin(joint), std::end(joint), tris.begin());
    }
    uvs.assign(vertexCount, Vec2(0.0f));
    uvs[0] = Vec2(0, 0);
    uvs[1] = Vec2(1, 0);
    uvs[2] = Vec2(0, 1);
    uvs[3] = Vec2(1, 1);
    colors.assign(vertexCount, eng::Color(0, 0, 0, 0));
    curEdge = 2;
    gapDelay = markGap;
}

void TireMarkMaker::PlaceLiveEdge() {
    verts[static_cast<size_t>(curEdge)] = leftPoint;
    verts[static_cast<size_t>(curEdge) + 1] = rightPoint;
    for (size_t k = static_cast<size_t>(curEdge) + 2; k < verts.size(); ++k) {
        verts[k] = k % 2 == 0 ? leftPoint : rightPoint;
        colors[k].a = 0;
    }
}

void TireMarkMaker::UpdateMark() {
    // The buffers belong to the length the strip was started with.
    if (!mesh || verts.size() != 2 * static_cast<size_t>(markLength)) return;
    if (gapDelay != 0) {
        gapDelay = std::max(0.0f, gapDelay - engine().time().frameTime());
        PlaceLiveEdge();
        mesh->SetVertices(std::span<const Vec3>(verts));
        RefreshMeshShape();
        return;
    }

    // Commit: the live edge stays where it is and a new one starts under the wheel.
    KartWheel* w = wheel.get();
    const float strength = Clamp01(std::fabs(F::MaxAbs({w && w->sliding ? 1.0f : 0.0f, continuousSlide})));
    const bool opaque = kLastClearStartEdge < curEdge && curEdge < markLength - kClearEndEdges;
    const float a =
        engine().presentationRandom().Range(kMinEdgeAlphaShare * strength, strength) * (opaque ? 1.0f : 0.0f);
    gapDelay = markGap;
    curEdge += 2;
    PlaceLiveEdge();

    // The quad from this edge to the next; it opens up as the next edge moves away.
    const int c = curEdge;
    const int last = static_cast<int>(tris.size()) - 1;
    const int quad[6][2] = {{3 * c - 3, c}, {3 * c - 2, c + 3}, {3 * c - 1, c + 1},
                            {3 * c, c},     {3 * c + 1, c + 2}, {3 * c + 2, c + 3}};
    for (const auto& [index, vertex] : quad) tris[static_cast<size_t>(std::min(index, last))] = vertex;
    const float v = static_cast<float>(c / 2);
    uvs[static_cast<size_t>(c)] = Vec2(0, v);
    uvs[static_cast<size_t>(c) + 1] = Vec2(1, v);
    colors[static_cast<size_t>(c)] = colors[static_cast<size_t>(c) + 1] = eng::Color(1, 1, 1, a);

    mesh->SetVertices(std::span<const Vec3>(verts));
    mesh->SetTriangles(std::span<const int>(tris));
    mesh->SetUVs(std::span<const Vec2>(uvs));
    mesh->SetColors(std::span<const eng::Color>(colors));
    RefreshMeshShape();
}

void TireMarkMaker::RefreshMeshShape() {
    mesh->RecalculateBounds();
    if (calculateNormals || calculateTangents) mesh->RecalculateNormals();
    if (calculateTangents) mesh->RecalculateTangents();
}

void TireMarkMaker::EndMark() {
    creatingMark = false;
    // Half the vertex count: the live edge of a full strip, otherwise filler collapsed onto it.
    const size_t half = static_cast<size_t>(std::max(markLength, 0));
    if (half + 1 < verts.size()) {
        leftPointPrev = verts[half];
        rightPointPrev = verts[half + 1];
    }
    KartWheel* w = wheel.get();
    continueMark = w && w->grounded;
    if (eng::SceneObject* strip = curMark.get())
        if (auto* mark = strip->GetComponent<TireMark>()) {
            mark->lifeTime = lifeTime;
            mark->fadeRate = fadeRate;
            mark->mesh = mesh;
            mark->colors = colors;
        }
    mesh.reset();
}

void TireMarkMaker::OnDestroy() {
    if (curMark && creatingMark) EndMark();
}

}  // namespace Torvane
