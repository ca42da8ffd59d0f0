#pragma once
// The field in race order down the left edge of the race screen: each kart's place, its rider's
// face on a disc of its colour and its name, the player's line lit. A small field is listed
// whole; a bigger one as its leader and the karts round the player. Rows are rewritten only
// when the order changes, and a frame allocates nothing.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace Torvane {
class RouteProgress;
}

namespace screens {

class RaceStandings;

class RaceOrder : public eng::Component {
public:
    eng::Ref<RaceStandings> standings;
    eng::Ref<eng::UiRect> area;  // rows hang from its top
    float rowHeight = 40;
    float rowGap = 4;
    float fontSize = 28;
    int mostRows = 5;

    // The ranks (from 0) listed, top to bottom: every one of a field of up to mostRows, else the
    // leader and mostRows - 1 in a row round the player's rank.
    static void Listed(int fieldSize, int playerRank, int mostRows, std::vector<int>& out);
    int rows() const { return static_cast<int>(shown_.size()); }

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    struct Row {
        eng::Ref<eng::SceneObject> root;
        eng::Ref<eng::Image> band, face;
        eng::Ref<eng::Text> place, name;
    };
    struct Face {
        const Torvane::RouteProgress* kart;
        std::shared_ptr<eng::Texture> texture;
        std::string name;
    };
    void Build(int count);
    void Fill();
    const Face* FaceOf(const Torvane::RouteProgress* kart) const;

    std::vector<Row> rows_;
    std::vector<Face> faces_;
    std::vector<int> listed_;
    std::vector<const Torvane::RouteProgress*> shown_;
};

}  // namespace screens
