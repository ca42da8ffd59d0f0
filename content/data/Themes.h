#pragma once
// The look of each level: its ground, the scenery beyond the walls, the far horizon and the light
// of its day and its dusk. Every track layout is given one in themes.json.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace content {

// One time of day: the sky's gradient, the sun and the air.
struct ThemeLight {
    eng::Color zenith{0.3f, 0.55f, 0.9f};
    eng::Color horizon{0.75f, 0.85f, 0.95f};  // also the fog's colour, so distance fades into the sky
    eng::Color sun{1.0f, 0.95f, 0.85f};
    float sunHeight = 45;                         // degrees above the horizon
    float sunBearing = -30;                       // degrees from the track's +z, clockwise seen from above
    eng::Color ambient{0.45f, 0.5f, 0.6f};        // from the sky
    eng::Color groundAmbient{0.3f, 0.3f, 0.25f};  // bounced off the ground
    float fogStart = 120, fogEnd = 900;
    float clouds = 0.4f;  // 0 clear .. 1 overcast
    eng::Color cloud{1, 1, 1};
    // From the viewer towards the sun.
    eng::Vec3 ToSun() const;
};

// The ground textures and the horizons there are.
inline constexpr const char* kGroundKinds[] = {"grass", "sand", "snow", "dirt", "paved"};
inline constexpr const char* kHorizonKinds[] = {"hills", "mountains", "dunes", "skyline", "peaks"};
// The props scenery can place.
inline constexpr const char* kPropKinds[] = {"broadleaf", "pine",     "snowpine", "palm",    "cactus", "rock",
                                             "bush",      "building", "deadtree", "boulder", "lamp"};

struct Theme {
    std::string name;
    std::string ground = "grass";
    eng::Color groundColor{0.3f, 0.56f, 0.22f};
    float relief = 5;  // metres of rolling ground well beyond the walls
    std::string horizon = "hills";
    eng::Color horizonColor{0.35f, 0.5f, 0.35f};
    bool water = false;  // lakes in the low ground (and a shore by the track)
    eng::Color waterColor{0.2f, 0.45f, 0.6f};
    std::vector<std::pair<std::string, float>> props;  // kind and its weight
    float density = 1;   // props per 10 m of track on each side, at high quality
    bool stands = true;  // grandstands and banners by the start
    ThemeLight day, dusk;
    const ThemeLight& Light(int environment) const { return environment == 1 ? day : dusk; }
};

struct ThemeTable {
    std::string file;
    std::map<std::string, Theme> themes;
    std::map<std::string, std::string> levels;  // layout file stem ("level03") -> theme name
    // The theme of a layout file (by its stem); DataError when it has none.
    const Theme& For(const std::string& layoutFile) const;
};

// Throws eng::DataError "FILE: path: what is wrong".
ThemeTable ParseThemes(const std::string& file, const eng::Json& json);
ThemeTable LoadThemes(const std::string& path);

}  // namespace content
