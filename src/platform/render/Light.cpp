/*
 * Lights and render settings add themselves to a per-engine registry when enabled and leave it
 * when disabled. Each Main lookup returns the registry's front item, or null when it is empty, so
 * callers must handle null.
 */
#include "platform/render/Light.h"

#include "platform/render/ComponentRegistry.h"

namespace eng {

Light* Light::Main(Engine& engine) {
    auto& items = ComponentRegistry<Light>::Of(engine).items();
    return items.empty() ? nullptr : items.front();
}
void Light::OnEnable() {
    ComponentRegistry<Light>::Of(engine()).Add(this);
}
void Light::OnDisable() {
    ComponentRegistry<Light>::Of(engine()).Remove(this);
}

RenderSettings* RenderSettings::Main(Engine& engine) {
    auto& items = ComponentRegistry<RenderSettings>::Of(engine).items();
    return items.empty() ? nullptr : items.front();
}
void RenderSettings::OnEnable() {
    ComponentRegistry<RenderSettings>::Of(engine()).Add(this);
}
void RenderSettings::OnDisable() {
    ComponentRegistry<RenderSettings>::Of(engine()).Remove(this);
}

}  // namespace eng
