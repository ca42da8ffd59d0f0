#pragma once
// The vehicle and animal lists shared by the garage and the race.
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace content {

struct VehicleInfo {
    std::string name;
    std::string label;  // shown in the garage
    int price = 0;
    bool isLocked = false;
    float speed = 0.5f, braking = 0.5f, handling = 0.5f;  // garage bar bases, 0..0.7
    eng::Color color{1, 0, 0, 1};
    std::string model;    // procedural model style
    std::string presets;  // tuning preset file, relative to content/data
};

struct AnimalInfo {
    std::string name;
    std::string label;
    int price = 0;
    bool isLocked = false;
    eng::Color color{1, 1, 1, 1};
    eng::Color accent{0, 0, 0, 1};
    std::string model;
};

// The content folder: KART_CONTENT_DIR when set (an empty value is ignored with a warning), else
// the one this build was made from; the data files are in its data/ folder.
std::string DataDir();
std::string ContentDir();

std::vector<VehicleInfo> LoadVehicles(const std::string& path);
std::vector<AnimalInfo> LoadAnimals(const std::string& path);
std::vector<VehicleInfo> ParseVehicles(const std::string& file, const eng::Json& json);
std::vector<AnimalInfo> ParseAnimals(const std::string& file, const eng::Json& json);

}  // namespace content
