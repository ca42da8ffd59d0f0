#pragma once
// The sun (a directional light shining along its transform's +z) and the scene's ambient light
// and fog. Without a light the renderer uses a soft default sun; without RenderSettings, a grey
// ambient and no fog.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace eng {

class Engine;

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.75f;  // 0: no darkening, 1: only ambient in shadow
    float shadowDistance = 40;     // metres around the view that get shadows

    // The first enabled light, or nullptr.
    static Light* Main(Engine& engine);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class RenderSettings : public Component {
public:
    // Ambient light is a blend by the way a face points: the sky's from above, light bounced off
    // the ground from below.
    Color ambientColor{0.35f, 0.38f, 0.45f, 1.0f};
    Color groundAmbientColor{0.25f, 0.25f, 0.27f, 1.0f};
    bool fog = false;
    Color fogColor{0.7f, 0.78f, 0.86f, 1.0f};
    float fogStart = 50;  // linear fog, distance from the camera
    float fogEnd = 300;

    static RenderSettings* Main(Engine& engine);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
