// "LevelSelection": mode, environment and the two lists of eleven levels.
#include <algorithm>
#include <functional>
#include <string>

#include "content/scenes/MenuSceneParts.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/ScreenAudio.h"
#include "content/scenes/TrackPicture.h"
#include "flow/LevelSelectionController.h"
#include "flow/RaceRules.h"
#include "platform/render/Camera.h"
#include "screens/DifficultyChoice.h"
#include "screens/LevelBestTimes.h"
#include "screens/ModeTiles.h"

namespace content::menus {

using eng::Vec2;
using ui::Theme;

namespace {

// The race has this many level records per list; no button may offer more.
constexpr int kLevelsPerList = kRaceRules.levelCount;

// A tile: a picture of its track above its caption, the whole tile one button. The caption takes
// the left of the strip under the picture; a level tile's best time the rest of it.
struct TileStyle {
    Vec2 size;
    float captionSize;
    float captionWidth;       // of the strip's width; the caption is centred in it
    TrackPictureSize pixels;  // about the picture's size on a phone, so it stays sharp
};
constexpr TileStyle kLevelTile{{188, 196}, 48, 0.32f, {240, 150}};
constexpr TileStyle kBigTile{{440, 330}, 48, 1.0f, {320, 200}};
// The arena's tile among the levels': a word where the levels have a number.
constexpr TileStyle kArenaTile{kLevelTile.size, 30, 0.4f, kLevelTile.pixels};
constexpr TileStyle kModeTile{{290, 290}, 42, 1.0f, {320, 200}};
constexpr TileStyle kCupTile{{290, 360}, 36, 1.0f, {320, 200}};
constexpr float kTileInset = 8;

// The sizes of a tile's parts: the picture at the top, then the strip under it split into the
// caption (bottom left) and the note (bottom right).
struct TileParts {
    Vec2 picture, caption, note;
};
TileParts PartsOf(const TileStyle& style) {
    const float width = style.size.x - 2 * kTileInset;
    const Vec2 picture{
        width, width * static_cast<float>(style.pixels.height) / static_cast<float>(style.pixels.width)};
    const float strip = style.size.y - picture.y - 2 * kTileInset;
    return {picture, {width * style.captionWidth, strip}, {width * (1 - style.captionWidth), strip}};
}

eng::Button& Tile(eng::Engine& e, LevelSelectionController& ls, const std::string& name,
                  eng::Transform& parent, Vec2 at, const TileStyle& style, const std::string& caption,
                  int level, int environment, std::function<void()> click) {
    eng::Button& b = ui::Button(e, name, parent, {0.5f, 0.5f}, at, style.size, "", Theme::kButton);
    const TileParts parts = PartsOf(style);
    eng::Image& picture = ui::Box(e, name + "Picture", b.transform(), {0.5f, 1}, {0, kTileInset},
                                  parts.picture, eng::Color(1, 1, 1, 1));
    picture.texture = LevelPicture(level, environment, style.pixels);
    picture.raycastTarget = false;  // the tile takes the touch
    ui::Label(e, name + "Label", b.transform(), {0, 0}, {kTileInset, kTileInset}, parts.caption, caption,
              style.captionSize, Theme::kText);
    ui::OnClick(b, ls, std::move(click));
    return b;
}

// The level grids: rows of six tiles this far apart.
constexpr int kTilesPerRow = 6;
constexpr float kTileGap = 12;

// One list: a panel with its eleven level tiles (level i + 1 at position i) and a way to the
// environment and mode panels.
eng::SceneObject& LevelList(eng::Engine& e, LevelSelectionController& ls, eng::Transform& canvas, int list,
                            std::vector<eng::Ref<eng::Button>>& buttons) {
    const std::string prefix = "Level" + std::to_string(list) + "_";
    eng::SceneObject& panel =
        ui::Panel(e, "LevelSelectionPanel" + std::to_string(list), canvas, eng::Color(0, 0, 0, 0));
    ui::Label(e, prefix + "Title", panel.transform(), {0.5f, 1}, {0, 40}, {800, 70},
              list == 1 ? "选择关卡 · 环境一" : "选择关卡 · 环境二", 52);
    const Vec2 pitch = kLevelTile.size + Vec2(kTileGap);
    for (int i = 0; i < kLevelsPerList; ++i) {
        const int row = i / kTilesPerRow, column = i % kTilesPerRow;
        const int inRow =
            std::min(kTilesPerRow, kLevelsPerList - row * kTilesPerRow);  // a short last row is centred
        const Vec2 at{pitch.x * (static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f),
                      pitch.y * (0.5f - static_cast<float>(row))};
        buttons.push_back(&Tile(e, ls, prefix + std::to_string(i + 1), panel.transform(), at, kLevelTile,
                                std::to_string(i + 1), i + 1, list, [&ls, v = i + 1] { ls.SelectLevel(v); }));
    }
    return panel;
}

// A way back to the mode panel from one of the modes' panels.
void BackToModes(eng::Engine& e, LevelSelectionController& ls, eng::SceneObject& panel,
                 eng::SceneObject& mode) {
    ui::Switches(ui::Button(e, panel.name() + "BackButton", panel.transform(), {0, 0}, {24, 24},
                            {240, ui::kTouch}, "选择模式", Theme::kButtonAlt),
                 ls, &mode, &panel);
}

// The time trial's tracks: the arena and the eleven levels, each with the ghost's time to beat.
void BuildTimeTrialPanel(eng::Engine& e, LevelSelectionController& ls, eng::Transform& canvas,
                         eng::SceneObject& mode) {
    eng::SceneObject& panel = ui::Panel(e, "TimeTrialPanel", canvas, eng::Color(0, 0, 0, 0));
    ls.timeTrialPanel = &panel;
    ui::Label(e, "TimeTrialTitle", panel.transform(), {0.5f, 1}, {0, 40}, {800, 70}, "计时赛 · 选择赛道", 52);
    auto& times = panel.AddComponent<screens::GhostTimes>();
    const Vec2 pitch = kLevelTile.size + Vec2(kTileGap);
    for (int track = 0; track <= kLevelsPerList; ++track) {
        const int row = track / kTilesPerRow, column = track % kTilesPerRow;
        const Vec2 at{pitch.x * (static_cast<float>(column) - 2.5f),
                      pitch.y * (0.5f - static_cast<float>(row))};
        const TileStyle& style = track == 0 ? kArenaTile : kLevelTile;
        eng::Button& tile = Tile(e, ls, "TimeTrial" + std::to_string(track), panel.transform(), at, style,
                                 track == 0 ? "自由" : std::to_string(track), track, 1,
                                 [&ls, v = track] { ls.SelectTimeTrialTrack(v); });
        const TileParts parts = PartsOf(style);
        times.tracks.push_back(track);
        times.notes.emplace_back(&ui::Label(e, tile.object().name() + "Ghost", tile.transform(), {1, 0},
                                            {kTileInset, kTileInset}, parts.note, "", 30, Theme::kText,
                                            eng::TextAlign::MiddleRight));
    }
    BackToModes(e, ls, panel, mode);
}

// The cups: each with its tracks and the trophy won on the chosen difficulty.
void BuildCupPanel(eng::Engine& e, LevelSelectionController& ls, eng::Transform& canvas,
                   eng::SceneObject& mode) {
    const cups::Catalog& catalog = LoadRaceData().cups;
    ls.cups = catalog.cups;
    eng::SceneObject& panel = ui::Panel(e, "CupPanel", canvas, eng::Color(0, 0, 0, 0));
    ls.cupPanel = &panel;
    ui::Label(e, "CupPanelTitle", panel.transform(), {0.5f, 1}, {0, 40}, {800, 70}, "杯赛", 52);
    auto& trophies = panel.AddComponent<screens::CupTrophies>();
    const float pitch = kCupTile.size.x + 20;
    const TileParts parts = PartsOf(kCupTile);
    for (size_t i = 0; i < catalog.cups.size(); ++i) {
        const cups::Cup& cup = catalog.cups[i];
        const Vec2 at{pitch * (static_cast<float>(i) - 0.5f * static_cast<float>(catalog.cups.size() - 1)),
                      -10};
        const int32_t number = static_cast<int32_t>(i) + 1;
        // The caption is the cup's name, low in its strip; the tracks and the trophy above it.
        eng::Button& tile =
            Tile(e, ls, "Cup" + std::to_string(number) + "Button", panel.transform(), at, kCupTile, cup.name,
                 cup.levels.front(), cup.environment, [&ls, number] { ls.SelectCup(number); });
        std::string tracks;
        for (int32_t level : cup.levels)
            tracks += (tracks.empty() ? "" : " · ") +
                      (level == cups::kArena ? std::string("自由") : std::to_string(level));
        // The strip under the picture: the tracks at its top, the name in its middle, the trophy low.
        ui::Label(e, tile.object().name() + "Tracks", tile.transform(), {0.5f, 0},
                  {0, kTileInset + parts.caption.y - 36}, {parts.caption.x, 30}, tracks, 24, Theme::kText);
        trophies.cups.push_back(number);
        trophies.labels.emplace_back(&ui::Label(e, tile.object().name() + "Trophy", tile.transform(),
                                                {0.5f, 0}, {0, kTileInset + 4}, {parts.caption.x, 34}, "", 28,
                                                Theme::kText));
    }
    // The trophies are won per difficulty, and a cup is raced on the chosen one.
    screens::AddDifficultyChoice(e, "CupDifficulty", panel.transform(), {0.5f, 0}, {0, 16}, ls,
                                 [&ls](int32_t d) { ls.SelectDifficulty(d); });
    BackToModes(e, ls, panel, mode);
}

}  // namespace

void BuildLevelSelection(eng::Engine& e) {
    AddRunServices(e);
    eng::SceneObject& cam = e.CreateObject("LevelCamera");
    cam.AddComponent<eng::Camera>().backgroundColor = eng::Color(0.12f, 0.22f, 0.3f, 1);

    eng::SceneObject& controller = e.CreateObject("LevelSelectionController");
    auto& ls = controller.AddComponent<LevelSelectionController>();
    ls.isMode = true;  // a visit from the garage starts with the mode
    const ScreenAudio audio = AddScreenAudio(e, controller.transform());
    ls.backgroundMusic = audio.music;
    ls.buttonClick = audio.click;

    eng::SceneObject& canvasObject = ui::Canvas(e, "LevelCanvas");
    eng::Transform& canvas = canvasObject.transform();

    eng::SceneObject& mode = ui::Panel(e, "ModeSelectionPanel", canvas, eng::Color(0, 0, 0, 0));
    ls.modeSelectionPanel = &mode;
    ui::Label(e, "ModeTitle", mode.transform(), {0.5f, 1}, {0, 60}, {800, 80}, "选择模式", 60);
    // Free mode shows its arena, level mode the first level; the environments the first level in
    // their colours.
    constexpr float kModePitch = 310;
    Tile(e, ls, "FreeModeButton", mode.transform(), {-1.5f * kModePitch, -10}, kModeTile, "自由模式", 0, 1,
         [&ls] { ls.SelectMode(1); });
    Tile(e, ls, "LevelModeButton", mode.transform(), {-0.5f * kModePitch, -10}, kModeTile, "关卡模式", 1, 1,
         [&ls] { ls.SelectMode(2); });
    Tile(e, ls, "TimeTrialButton", mode.transform(), {0.5f * kModePitch, -10}, kModeTile, "计时赛", 3, 1,
         [&ls] { ls.SelectTimeTrial(); });
    Tile(e, ls, "CupButton", mode.transform(), {1.5f * kModePitch, -10}, kModeTile, "杯赛", 7, 2,
         [&ls] { ls.SelectCups(); });
    screens::AddDifficultyChoice(e, "ModeDifficulty", mode.transform(), {0.5f, 0}, {0, 16}, ls,
                                 [&ls](int32_t d) { ls.SelectDifficulty(d); });

    BuildTimeTrialPanel(e, ls, canvas, mode);
    BuildCupPanel(e, ls, canvas, mode);

    eng::SceneObject& environment = ui::Panel(e, "EnvironmentSelectionPanel", canvas, eng::Color(0, 0, 0, 0));
    ls.environmentSelectionPanel = &environment;
    ui::Label(e, "EnvironmentTitle", environment.transform(), {0.5f, 1}, {0, 60}, {800, 80}, "选择环境", 60);
    Tile(e, ls, "Environment1Button", environment.transform(), {-235, -30}, kBigTile, "环境一", 1, 1,
         [&ls] { ls.SelectEnvionment(1); });
    Tile(e, ls, "Environment2Button", environment.transform(), {235, -30}, kBigTile, "环境二", 1, 2,
         [&ls] { ls.SelectEnvionment(2); });

    eng::SceneObject& list1 = LevelList(e, ls, canvas, 1, ls.levels1);
    eng::SceneObject& list2 = LevelList(e, ls, canvas, 2, ls.levels2);
    ls.levelSelectionPanel1 = &list1;
    ls.levelSelectionPanel2 = &list2;
    const RaceData& data = LoadRaceData();
    std::vector<int32_t> laps, fastest;
    for (size_t i = 0; i < data.layouts.size(); ++i) {
        laps.push_back(data.layouts[i].laps);
        fastest.push_back(data.FastestFinish(i));
    }
    screens::AddLevelBestTimes(e, controller, {&ls.levels1, &ls.levels2}, std::move(laps), std::move(fastest),
                               {{1, 0}, {kTileInset, kTileInset}, PartsOf(kLevelTile).note});
    for (eng::SceneObject* list : {&list1, &list2}) {
        const std::string n = list == &list1 ? "1" : "2";
        eng::Button& toEnvironment = ui::Button(e, "EnvironmentButton" + n, list->transform(), {0, 0},
                                                {24, 24}, {240, ui::kTouch}, "切换环境", Theme::kButtonAlt);
        ui::Switches(toEnvironment, ls, &environment, list);
        ui::Switches(ui::Button(e, "ModeButton" + n, list->transform(), {0, 0}, {284, 24}, {240, ui::kTouch},
                                "选择模式", Theme::kButtonAlt),
                     ls, &mode, list);
        screens::AddDifficultyChoice(e, "Difficulty" + n, list->transform(), {1, 0}, {24, 24}, ls,
                                     [&ls](int32_t d) { ls.SelectDifficulty(d); });
    }
    ui::OnClick(ui::Button(e, "LevelBackButton", canvas, {1, 1}, {20, 16}, {170, ui::kTouch}, "返回",
                           Theme::kButtonAlt),
                ls, [&ls] { ls.Back(); });
    ls.loadingPanel = &LoadingPanel(e, canvas);
    ui::SaveStatus(e, canvas);
}

}  // namespace content::menus
