#pragma once
// A soft dark patch on the ground under a kart, for when the renderer draws no shadow map (the
// low quality): where its grounded wheels touch, tilted with the ground, fading as the kart
// leaves it. The patch is a child of the kart's rotator, so it is drawn moving with the kart.
#include "kart/Kart.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace Torvane {

class BlobShadow : public eng::Component {
public:
    eng::Ref<Kart> kart;                // found on the object when not set
    float width = 1.7f, length = 2.4f;  // of the patch, m
    float opacity = 0.5f;
    float fadeRate = 6;  // per second, as the wheels leave the ground and touch it again

    // The patch's renderer (made at start), for tests.
    eng::MeshRenderer* patch() const { return patch_.get(); }

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    eng::Ref<eng::MeshRenderer> patch_;
    std::shared_ptr<eng::Material> material_;
    float shown_ = 0;
};

}  // namespace Torvane
