#pragma once
// What the kind of race adds to the race screen: the gap to the ghost while a time trial runs and
// its result, the cup's standings after each of its races and the trophy after the last, the day's
// challenge on the result panels, and the dialog that asks before a cup is left. It reads the race
// and changes nothing in it.
#include <string>
#include <vector>

#include "flow/CupRace.h"
#include "flow/DailyRace.h"
#include "flow/GameplayController.h"
#include "flow/TimeTrial.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"
#include "screens/ButtonRow.h"

namespace screens {

// "-0.42" ahead of the ghost, "+1.05" behind it.
std::string FormatGap(float seconds);
// How a kart reads on the standings without a rival's name: "你" for the player, "电脑 3" for the
// third computer kart (by its object's name, "AI3 ...").
std::string KartLabel(const std::string& kartName, bool player);

class RaceModeView : public eng::Component {
public:
    // The time trial's live gap, where the place shows in a race (there is no place racing alone).
    eng::Ref<eng::SceneObject> gapBox;
    eng::Ref<eng::Text> gap;
    eng::Ref<eng::SceneObject> placeBox;
    eng::Color aheadColor{0.35f, 0.95f, 0.4f, 1};
    eng::Color behindColor{1, 0.45f, 0.35f, 1};

    // One result panel's lines this view writes, and the cup's standings shown in place of the
    // field's order.
    struct ResultLines {
        eng::Ref<eng::SceneObject> panel;
        eng::Ref<eng::Text> title, place, best, reward;
        eng::Ref<eng::SceneObject> order;  // the field's order, hidden in a cup
        eng::Ref<eng::SceneObject> cupBox;
        eng::Ref<eng::Text> cupTitle, cupPlaces, cupNames, cupPoints;
        eng::Ref<eng::Text> nextCaption;
        std::vector<eng::Ref<eng::SceneObject>> retry;  // a cup's race is raced once
        // The panel's own ways out and the row that lays them out.
        eng::Ref<eng::SceneObject> next, home, again;
        eng::Ref<eng::Text> againCaption;
        eng::Ref<ButtonRow> row;
    };
    ResultLines complete, failed;
    // After a cup's last race, over its result: the trophy won and what it paid.
    eng::Ref<eng::SceneObject> trophyPanel;
    eng::Ref<eng::Text> trophyName, trophyNote;

protected:
    void OnStart() override;
    void OnLateFrame() override;

private:
    bool Settled() const;
    void ShowGap();
    void Fill(ResultLines& lines, bool& filled);
    void FillTimeTrial(const ResultLines& lines);
    void FillCup(const ResultLines& lines);
    void FillDaily(const ResultLines& lines);
    void FillWaysOut(const ResultLines& lines);
    // The level after this race's is open to race next.
    bool NextLevelOpen() const;

    eng::Ref<GameplayController> race_;
    eng::Ref<TimeTrial> trial_;
    eng::Ref<CupRace> cup_;
    eng::Ref<DailyRace> daily_;
    eng::Ref<Torvane::RaceRoute> route_;
    size_t seenFinishes_ = 0;
    std::string shownGap_;
    bool completeFilled_ = false, failedFilled_ = false, trophyShown_ = false, settled_ = false;
};

}  // namespace screens
