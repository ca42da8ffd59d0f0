#pragma once
// The minimap's legend: each rival of the race by name, beside a swatch of the colour its dot,
// its strip mark and its kart wear. Filled once when the race starts; karts without a rival
// (tools' grids) are left out.
#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"

namespace screens {

class RivalLegend : public eng::Component {
public:
    eng::Ref<eng::UiRect> area;  // rows are laid from its top down
    float rowHeight = 30;
    float fontSize = 24;
    int mostRows = 6;

    int rows() const { return rows_; }

protected:
    void OnStart() override;

private:
    int rows_ = 0;
};

}  // namespace screens
