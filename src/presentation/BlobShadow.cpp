/*
 * Draws a soft dark patch under a kart while the renderer has its shadows off. OnStart builds the
 * patch, hidden, under the kart's rotator; OnLateFrame averages the grounded wheels' contacts in
 * that frame, fades the patch and lays it on the ground they describe.
 */
#include "presentation/BlobShadow.h"

#include "kart/KartWheel.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace Torvane {

namespace m = eng::math;

void BlobShadow::OnStart() {
    if (!kart) kart = GetComponent<Kart>();
    Kart* k = kart.get();
    if (!k) return;
    eng::Transform& holder = k->rotator ? *k->rotator : k->transform();
    eng::SceneObject& o = engine().CreateObject("Blob Shadow", &holder);
    material_ = eng::Material::Create(eng::Color(0, 0, 0, opacity), "blob shadow");
    material_->transparent = material_->unlit = material_->doubleSided = true;
    material_->texture = eng::Texture::SoftDot();
    auto& r = o.AddComponent<eng::MeshRenderer>(eng::Mesh::Plane(width, length), material_);
    r.castShadows = eng::ShadowCasting::Off;
    patch_ = &r;
    o.SetActive(false);
}

void BlobShadow::OnLateFrame() {
    Kart* k = kart.get();
    eng::MeshRenderer* r = patch_.get();
    if (!k || !r) return;
    const auto* renderer = engine().TryService<eng::Renderer>();
    const bool wanted = renderer && !renderer->shadows();
    // Where the grounded wheels touch, in the rotator's frame (the patch's parent).
    const eng::Transform& holder = r->transform().parent() ? *r->transform().parent() : k->transform();
    eng::Vec3 sum(0.0f), normal(0.0f);
    int grounded = 0;
    for (const auto& w : k->wheels) {
        const KartWheel* wheel = w.get();
        if (!wheel || !wheel->grounded) continue;
        sum += holder.InverseTransformPoint(wheel->contactPoint());
        normal += holder.InverseTransformDirection(wheel->contactNormal);
        ++grounded;
    }
    const float dt = engine().time().unscaledFrameTime();
    // The fade runs even while the patch is not wanted, so turning the renderer's shadows off
    // shows it at its current strength at once.
    shown_ = m::Clamp01(shown_ + (grounded > 0 ? fadeRate : -fadeRate) * dt);
    eng::SceneObject& o = r->object();
    const bool visible = wanted && shown_ > 0.01f;
    if (o.activeSelf() != visible) o.SetActive(visible);
    if (!visible) return;
    material_->color.a = opacity * shown_;
    // With no wheel down there is no contact to average, so the patch keeps its last pose while it
    // fades.
    if (grounded > 0) {
        const eng::Vec3 at = sum / static_cast<float>(grounded);
        const eng::Vec3 up = m::SqrMagnitude(normal) > 1e-6f ? m::Normalized(normal) : m::kUp;
        // A few centimetres over the ground, so the road does not hide it.
        o.transform().SetLocalPosition(eng::Vec3(0, at.y, 0) + up * 0.04f);
        // Forward with its part along the normal removed lies in the ground plane: for up (0, 0.8,
        // 0.6) and forward on z it becomes (0, -0.6, 0.8).
        const eng::Vec3 along = m::Normalized(m::kForward - up * m::Dot(m::kForward, up));
        o.transform().SetLocalRotation(m::LookRotation(along, up));
    }
}

}  // namespace Torvane
