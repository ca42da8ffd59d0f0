#pragma once
// The computer drivers as the player meets them (content/data/rivals.json): an animal with a
// name, riding its own vehicle in its own colour.
//
//   {"rivals": [{"name": "Rusty", "label": "阿橙", "animal": "Fox", "vehicle": "Buggy",
//                "color": [0.95, 0.5, 0.1]}, ...]}
//
// `label` is what the screens show (Chinese; texts.json has the English), `name` names the kart
// in logs and in kart-sim's reports. A computer kart is the rival of its vehicle; a second kart of
// the same vehicle takes the next rival not yet on the grid.
#include <string>
#include <vector>

#include "content/data/GameData.h"

namespace content {

struct RivalInfo {
    std::string name;
    std::string label;
    int animal = 0;   // index into the animals
    int vehicle = 0;  // index into the vehicles
    eng::Color color{1, 1, 1, 1};
};

// Throws eng::DataError "FILE: rivals[i].FIELD: what is wrong".
std::vector<RivalInfo> ParseRivals(const std::string& file, const eng::Json& json,
                                   const std::vector<VehicleInfo>& vehicles,
                                   const std::vector<AnimalInfo>& animals);
std::vector<RivalInfo> LoadRivals(const std::string& path, const std::vector<VehicleInfo>& vehicles,
                                  const std::vector<AnimalInfo>& animals);

// Hands out the rivals of one grid: the rival of each kart's vehicle, or the next free one.
class RivalGrid {
public:
    // None: there are no rivals, every kart goes by number.
    explicit RivalGrid(const std::vector<RivalInfo>* rivals)
        : rivals_(rivals ? *rivals : kNone), used_(rivals_.size(), false) {}
    // Null when every rival is on the grid already.
    const RivalInfo* Take(int vehicleIndex);

private:
    static inline const std::vector<RivalInfo> kNone;
    const std::vector<RivalInfo>& rivals_;
    std::vector<bool> used_;
};

}  // namespace content
