#pragma once
// The ground surface kinds of the tracks, by name.
#include <map>
#include <memory>
#include <string>

#include "kart/GroundSurfacePreset.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace content {

struct SurfaceInfo {
    std::shared_ptr<Torvane::GroundSurfacePreset> preset;
    std::string tire;  // tyre sound name
    eng::Color mark{0.05f, 0.05f, 0.05f, 0.7f};
};

using SurfaceTable = std::map<std::string, SurfaceInfo>;

SurfaceTable ParseSurfaces(const std::string& file, const eng::Json& json);
SurfaceTable LoadSurfaces(const std::string& path);
// The named surface; an unknown name is a DataError naming `file` and `field`.
const SurfaceInfo& FindSurface(const SurfaceTable& table, const std::string& name, const std::string& file,
                               const std::string& field);

}  // namespace content
