#pragma once
// A renderer shown only while another one is: a part of a model whose owner hides the model's
// main renderer alone (an item box's spinning mark, hidden with the box while it refills).
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace Torvane {

class ShowsWith : public eng::Component {
public:
    eng::Ref<eng::MeshRenderer> source;  // the one followed
    eng::Ref<eng::MeshRenderer> shown;   // this object's own when not set

protected:
    void OnStart() override;
    void OnLateFrame() override;
};

}  // namespace Torvane
