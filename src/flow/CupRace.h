#pragma once
// One race of a cup: when the player finishes it scores the field in the order it stands (karts
// that finished in the order they crossed, then the rest by how far along they are) into the
// cup's standings, and after the cup's last race awards the trophy.
#include <string>
#include <vector>

#include "control/RaceRoute.h"
#include "platform/core/Engine.h"
#include "progress/Cups.h"

class CupRace : public eng::Component {
public:
    eng::Ref<Torvane::RaceRoute> route;
    eng::Ref<Torvane::RouteProgress> player;
    const cups::Catalog* catalog = nullptr;  // lives for the whole run
    Difficulty difficulty = difficulty::kDefault;

    struct Result {
        bool scored = false;
        std::vector<std::string> order;  // this race, first to last (kart object names)
        bool last = false;               // the cup's last race: the trophy is decided
        cups::Trophy trophy = cups::Trophy::None;
        cups::Award award;
    };
    const Result& result() const { return result_; }
    // The field of this race in its order now.
    std::vector<std::string> Order() const;

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    void Score();
    std::vector<eng::Ref<Torvane::RouteProgress>> field_;
    Result result_;
};
