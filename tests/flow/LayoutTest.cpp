// Every screen's buttons on the phone and tablet shapes the game meets: all on the screen, none
// covering another (a finger aimed at one must not press its neighbour), each one reached by a
// touch anywhere on it, and each big enough for a thumb on that device; and every label and bar
// clear of the buttons and of each other, every caption on its button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/RaceScene.h"
#include "control/DrivingAssists.h"
#include "control/RaceRoute.h"
#include "flow/GameplayController.h"
#include "platform/ads/VideoPanel.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "progress/BestTimes.h"
#include "progress/Ghosts.h"
#include "progress/PlayerPrefsController.h"
#include "progress/PlayerSelecionController.h"
#include "progress/RacePlan.h"
#include "screens/DrivingLayout.h"
#include "support/FlakyStore.h"
#include "support/WholeGame.h"

namespace {

// A screen the game meets, in CSS pixels (what the page's canvas is laid out in), and the size of
// the device showing it. A thumb needs a target about 9 mm across on a phone and on a tablet.
struct Screen {
    const char* name;
    eng::Vec2 size;
    float diagonalInches;
    float minButtonMm;
};
const Screen kScreens[] = {
    {"20:9 phone, 6 inch", {915, 412}, 6.0f, 9.0f},
    {"16:9 phone, 6 inch", {1280, 720}, 6.0f, 9.0f},
    {"21:9 phone, 6 inch", {1008, 432}, 6.0f, 9.0f},
    {"4:3 tablet, 9.7 inch", {1024, 768}, 9.7f, 9.0f},
};

float Millimetres(const Screen& s, float pixels) {
    const float pixelsPerInch = std::hypot(s.size.x, s.size.y) / s.diagonalInches;
    return pixels / pixelsPerInch * 25.4f;
}

struct Shown {
    std::string name;
    eng::Button* button;
    eng::Rect rect;
};

// What the player reads on the screen: each label's ink (not its rect, which is often wider
// than its words) and each bar. A button's caption only has to stay on its button.
struct Printed {
    std::string name;
    eng::Rect ink;
    const eng::Button* owner = nullptr;  // a button it hangs from (a caption, a badge, a note)
    bool caption = false;                // laid out inside that button
};

// a lies within b, give or take half a pixel.
bool Inside(const eng::Rect& a, const eng::Rect& b) {
    return a.min.x >= b.min.x - 0.5f && a.max.x <= b.max.x + 0.5f && a.min.y >= b.min.y - 0.5f &&
           a.max.y <= b.max.y + 0.5f;
}

class LayoutTest;

// One state of one screen: the scene, what opens that state, and the panel whose buttons the
// player can reach there (none: every button shown).
struct View {
    const char* name;
    const char* scene;
    std::function<void(LayoutTest&)> open;
    const char* root = nullptr;
    std::function<void(LayoutTest&)> before = nullptr;  // before the scene loads (the kind of race)
};

void PrintTo(const View& v, std::ostream* os) {
    *os << v.name;
}

void Arrange(LayoutTest& t, const Torvane::DrivingAssists& assists);

class LayoutTest : public ::testing::TestWithParam<View> {
public:
    eng::Engine engine;
    eng::HeadlessRunner run{engine};

    // Any object by name, shown or not.
    eng::SceneObject& Any(const std::string& name) {
        for (eng::UiRect* r : engine.FindObjectsOfType<eng::UiRect>(true))
            if (r->object().name() == name) return r->object();
        throw std::runtime_error("no object " + name);
    }
    void Show(const std::string& name) { Any(name).SetActive(true); }
    void Hide(const std::string& name) { Any(name).SetActive(false); }
    GameplayController& race() { return *GameplayController::instance(engine); }

protected:
    void SetUp() override { test::StartWholeGame(engine, run); }

    void Open(const View& v) {
        const std::string scene = v.scene;
        if (scene == "Gameplay") {
            PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);
            prefs.currentLevel = 1;
            prefs.currentMode = 2;
            prefs.currentEnvironment = 1;
            prefs.currentPlayer = 1;
            prefs.currentAnimal = 1;
        }
        if (v.before) v.before(*this);
        engine.scenes().Load(scene);
        // Past the race's countdown, when the driving controls show.
        run.RunSeconds(scene == "Gameplay" ? 4.5 : 0.5);
        ASSERT_EQ(engine.scenes().activeScene(), scene);
        if (v.open) v.open(*this);
        run.RunFrames(1);
    }

    void ExpectReadable(const Screen& screen, const char* root);

    std::vector<Printed> PrintedThings(const char* root) {
        std::vector<Printed> out;
        const eng::SceneObject* under = root ? &Any(root) : nullptr;
        std::vector<eng::UiDrawItem> items;
        engine.Service<eng::UiSystem>().BuildDrawList(items);
        auto& font = *eng::Font::Default();
        for (const eng::UiDrawItem& item : items) {
            if (item.kind != eng::UiDrawItem::Kind::Text || item.text->text.empty()) continue;
            const eng::Transform& t = item.text->transform();
            if (under && !t.IsChildOf(under->transform())) continue;
            const int px = std::max(1, static_cast<int>(std::lround(item.pixelFontSize)));
            float width = 0;
            int lines = 0;
            for (size_t start = 0; start != std::string::npos; ++lines) {
                const size_t end = item.text->text.find('\n', start);
                width = std::max(width, font.MeasureWidth(item.text->text.substr(start, end - start), px));
                start = end == std::string::npos ? end : end + 1;
            }
            // As the painter lays it out: the block aligned in the rect, each line ascent to descent.
            const float height = font.Ascent(px) - font.Descent(px) + font.LineHeight(px) * float(lines - 1);
            const int align = static_cast<int>(item.text->alignment), col = align % 3, row = align / 3;
            const eng::Rect& r = item.rect;
            const float left = col == 0 ? r.min.x : col == 1 ? r.center().x - width / 2 : r.max.x - width;
            const float blockTop = row == 0   ? r.max.y
                                   : row == 1 ? r.center().y + font.LineHeight(px) * float(lines) / 2
                                              : r.min.y + font.LineHeight(px) * float(lines);
            eng::Rect ink;
            ink.min = {left, blockTop - height};
            ink.max = {left + width, blockTop};
            const eng::Button* owner = t.object().GetComponentInParent<eng::Button>();
            bool caption = false;
            if (owner) {
                const eng::Rect own = owner->object().GetComponent<eng::UiRect>()->ScreenRect();
                caption = Inside(r, own);
            }
            out.push_back({t.object().name(), ink, owner, caption});
        }
        for (eng::Slider* bar : engine.FindObjectsOfType<eng::Slider>()) {
            if (under && !bar->transform().IsChildOf(under->transform())) continue;
            if (auto* r = bar->object().GetComponent<eng::UiRect>())
                out.push_back({bar->object().name(), r->ScreenRect()});
        }
        return out;
    }

    std::vector<Shown> ReachableButtons(const char* root) {
        std::vector<Shown> out;
        const eng::SceneObject* under = root ? &Any(root) : nullptr;
        for (eng::Button* b : engine.FindObjectsOfType<eng::Button>()) {
            if (under && !b->transform().IsChildOf(under->transform())) continue;
            if (auto* r = b->object().GetComponent<eng::UiRect>())
                out.push_back({b->object().name(), b, r->ScreenRect()});
        }
        return out;
    }
};

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    constexpr float kSlack = 0.5f;  // touching edges are fine
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

// Labels and bars: clear of every button and of each other, and a button's caption on its button.
void ExpectPrintedClear(const std::vector<Shown>& buttons, const std::vector<Printed>& printed) {
    for (size_t i = 0; i < printed.size(); ++i) {
        const Printed& p = printed[i];
        if (p.caption) {
            EXPECT_TRUE(Inside(p.ink, p.owner->object().GetComponent<eng::UiRect>()->ScreenRect()))
                << p.name << " runs off its button";
        } else {
            for (const Shown& b : buttons) {
                if (b.button == p.owner) continue;  // a badge or note hangs from its own button
                EXPECT_FALSE(Overlap(p.ink, b.rect)) << p.name << " lies under " << b.name;
            }
        }
        // Free labels apart from each other; captions from the other captions of their button.
        for (size_t j = i + 1; j < printed.size(); ++j) {
            const Printed& q = printed[j];
            if (p.caption != q.caption || (p.caption && p.owner != q.owner)) continue;
            EXPECT_FALSE(Overlap(p.ink, q.ink)) << p.name << " is drawn over " << q.name;
        }
    }
}

// The race's controls placed for these assists, as the settings would have them.
void Arrange(LayoutTest& t, const Torvane::DrivingAssists& assists) {
    Torvane::DrivingAssists::Current(t.engine) = assists;
    t.Any("ControlsPanel").GetComponent<screens::DrivingLayout>()->Apply(assists);
}

// Every word big enough to read on the phone: its font at least 2 mm high, and a tile's record
// (its best time or its ghost's), read at a glance across the grid of tiles, at least 2.5 mm.
void LayoutTest::ExpectReadable(const Screen& screen, const char* root) {
    const eng::SceneObject* under = root ? &Any(root) : nullptr;
    std::vector<eng::UiDrawItem> items;
    engine.Service<eng::UiSystem>().BuildDrawList(items);
    for (const eng::UiDrawItem& item : items) {
        if (item.kind != eng::UiDrawItem::Kind::Text || item.text->text.empty()) continue;
        if (under && !item.text->transform().IsChildOf(under->transform())) continue;
        const std::string& name = item.text->object().name();
        const float least = name.ends_with("Best") || name.ends_with("Ghost") ? 2.5f : 2.0f;
        EXPECT_GE(Millimetres(screen, item.pixelFontSize), least)
            << name << " \"" << item.label << "\" is " << item.pixelFontSize << " px";
    }
}

TEST_P(LayoutTest, ButtonsStayOnScreenApartAndBigEnoughForAThumb) {
    const View& view = GetParam();
    Open(view);
    auto& ui = engine.Service<eng::UiSystem>();
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        ui.SetScreenSize(screen.size);
        std::vector<Shown> buttons = ReachableButtons(view.root);
        ASSERT_GE(buttons.size(), 1u);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Shown& b = buttons[i];
            const eng::Rect& r = b.rect;
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= screen.size.x + 0.5f &&
                        r.max.y <= screen.size.y + 0.5f)
                << b.name << " leaves the screen";
            const float side = std::min(r.size().x, r.size().y);
            EXPECT_GE(Millimetres(screen, side), screen.minButtonMm)
                << b.name << " is " << Millimetres(screen, side) << " mm (" << side
                << " px) on its smaller side";
            if (b.button->IsInteractable()) {
                // Anywhere on what the player sees of it, not only in a strip that nothing covers.
                constexpr int kGrid = 5;
                constexpr float kInset = 2;
                int missed = 0;
                for (int gx = 0; gx < kGrid; ++gx)
                    for (int gy = 0; gy < kGrid; ++gy) {
                        const eng::Vec2 at{
                            r.min.x + kInset + (r.size().x - 2 * kInset) * float(gx) / (kGrid - 1),
                            r.min.y + kInset + (r.size().y - 2 * kInset) * float(gy) / (kGrid - 1)};
                        missed += ui.ButtonAt(at) != b.button;
                    }
                EXPECT_EQ(missed, 0) << "touches on " << missed << " of " << kGrid * kGrid << " points of "
                                     << b.name << " miss it";
            }
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(r, buttons[j].rect)) << b.name << " covers " << buttons[j].name;
        }
        ExpectPrintedClear(buttons, PrintedThings(view.root));
        ExpectReadable(screen, view.root);
    }
}

// The race screen's read-outs: on screen, big enough to read at a glance on a phone, and clear of
// every button the player may press (the driving controls too while the countdown hides them).
TEST_F(LayoutTest, RaceReadoutsAreReadableAndClearOfTheControls) {
    struct Readout {
        const char* name;
        double atSeconds;   // into the race: 0.5 during the countdown
        const char* panel;  // shown first; none: the racing screen
        float minPixels;    // its smaller side, or its text's line height
    };
    const Readout readouts[] = {
        {"Minimap", 4.5, nullptr, 80},
        {"LapText", 4.5, nullptr, 18},
        {"CounterText", 0.5, nullptr, 100},
        {"CompleteOrderNames", 4.5, "CompletePanel", 16},
        {"CompleteBest", 4.5, "CompletePanel", 18},
        {"FailedOrderTimes", 4.5, "FailedPanel", 16},
        {"FailedBest", 4.5, "FailedPanel", 18},
    };
    auto& ui = engine.Service<eng::UiSystem>();
    for (const Readout& r : readouts) {
        SCOPED_TRACE(r.name);
        Open({"Race", "Gameplay", nullptr});
        if (r.atSeconds < 4) {
            engine.scenes().Load("Gameplay");
            run.RunSeconds(r.atSeconds);
        }
        if (r.panel) Show(r.panel);
        run.RunFrames(1);
        eng::SceneObject& o = Any(r.name);
        ASSERT_TRUE(o.activeInHierarchy());
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(screen.name);
            ui.SetScreenSize(screen.size);
            auto& rect = *o.GetComponent<eng::UiRect>();
            const eng::Rect at = rect.ScreenRect();
            EXPECT_TRUE(at.min.x >= 0 && at.min.y >= 0 && at.max.x <= screen.size.x &&
                        at.max.y <= screen.size.y);
            const eng::Text* text = o.GetComponent<eng::Text>();
            const float pixels = text ? text->fontSize * rect.scale() : std::min(at.size().x, at.size().y);
            EXPECT_GE(pixels, r.minPixels);
            auto under = [&](const eng::Button& b, const char* name) {
                return b.transform().IsChildOf(Any(name).transform());
            };
            for (eng::Button* b : engine.FindObjectsOfType<eng::Button>(true)) {
                // Hidden, only the driving controls may come while a read-out shows (the first
                // race's tip comes after the countdown, where its digit was).
                if (!b->object().activeInHierarchy() && !under(*b, "ControlsPanel")) continue;
                // A panel's lines against its own buttons; the race's read-outs against the race's.
                if (r.panel
                        ? !under(*b, r.panel)
                        : under(*b, "CompletePanel") || under(*b, "FailedPanel") || under(*b, "PausePanel"))
                    continue;
                EXPECT_FALSE(Overlap(at, b->object().GetComponent<eng::UiRect>()->ScreenRect()))
                    << r.name << " covers " << b->object().name();
            }
        }
    }
}

// A pause button missed by a thumb must not land on reset (a respawn): 4 mm between them.
TEST_F(LayoutTest, PauseStaysClearOfReset) {
    Open({"Race", "Gameplay", nullptr});
    auto& ui = engine.Service<eng::UiSystem>();
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        ui.SetScreenSize(screen.size);
        const eng::Rect pause = Any("PauseButton").GetComponent<eng::UiRect>()->ScreenRect();
        const eng::Rect reset = Any("ResetButton").GetComponent<eng::UiRect>()->ScreenRect();
        const float gapX = std::max(pause.min.x - reset.max.x, reset.min.x - pause.max.x);
        const float gapY = std::max(pause.min.y - reset.max.y, reset.min.y - pause.max.y);
        EXPECT_GE(Millimetres(screen, std::max(gapX, gapY)), 4.0f);
    }
}

// A long best time on every level tile, in the level mode: the tiles' second line shows.
void ShowRecords(LayoutTest& t) {
    auto& store = t.engine.Service<eng::SettingsStore>();
    for (int level = 1; level <= 11; ++level)
        store.SetInt(best_times::Key(best_times::kLevelMode, level), 59999);
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(t.engine);
    prefs.currentMode = best_times::kFreeMode;
    t.run.RunFrames(1);
    prefs.currentMode = best_times::kLevelMode;  // the tiles read their records again
}

// The player's kart over the finish line, as if it had driven the route, and its panel shown.
void FinishAsPlayer(LayoutTest& t) {
    eng::SceneObject& kart = *t.race().player;
    auto& progress = *kart.GetComponent<Torvane::RouteProgress>();
    progress.ResetTo(progress.route->finishProgress() - 2);
    kart.transform().SetPosition(t.engine.Find("Finish")->transform().position() + eng::Vec3(0, 0.8f, 0));
    t.run.RunSeconds(3);
}

// The longest times the time trial's tiles show, on every track.
void GhostsOnEveryTrack(LayoutTest& t) {
    auto& store = t.engine.Service<eng::SettingsStore>();
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(t.engine);
    prefs.currentPlayer = 1;
    for (int32_t track = 0; track <= 11; ++track) {
        ghosts::Run run;
        run.level = track;
        run.vehicle = 1;
        run.finishTime = 599.99f;
        run.samples.resize(2);
        run.samples[1].time = 599.99f;
        store.SetBlob(ghosts::kTable, ghosts::Key(track, 1), ghosts::Encode(run));
    }
    t.Hide("ModeSelectionPanel");
    t.Show("TimeTrialPanel");
}

void StartCup(LayoutTest& t, bool lastRace) {
    const content::RaceData& data = content::LoadRaceData();
    RacePlan& plan = RacePlan::Of(t.engine);
    plan.StartCup(*PlayerPrefsController::instance(t.engine), 1, data.cups.cups[0]);
    if (lastRace) plan.cupRace = plan.scoredRaces = static_cast<int32_t>(plan.cupLevels.size()) - 1;
    PlayerPrefsController::instance(t.engine)->currentPlayer = 1;
}

// A save that can only be read: the red line along the top of every screen says so.
void ReadOnlySave(LayoutTest& t) {
    auto store = std::make_unique<test::FlakyStore>();
    store->failing = eng::StoreProblem::ReadOnly;
    t.engine.Install<eng::SettingsStore>(std::move(store));
}

void OpenStorePanel(LayoutTest& t, const char* dialog) {
    t.Show("StorePanel");
    if (dialog) t.Show(dialog);
}

const View kViews[] = {
    {"MainMenu", "MainMenu", nullptr},
    // Opened as a player opens it: everything then shown on the screen counts.
    {"CoinStore", "MainMenu",
     [](LayoutTest& t) { t.Any("StoreButton").GetComponent<eng::Button>()->Click(); }},
    {"StoreBuyConfirmation", "MainMenu", [](LayoutTest& t) { OpenStorePanel(t, "SureToBuy"); }, "SureToBuy"},
    {"StoreNotEnoughCoins", "MainMenu", [](LayoutTest& t) { OpenStorePanel(t, "NotEnough"); }, "NotEnough"},
    {"StoreNoVideo", "MainMenu", [](LayoutTest& t) { OpenStorePanel(t, "NoAdAvalible"); }, "NoAdAvalible"},
    {"Settings", "MainMenu", [](LayoutTest& t) { t.Show("SettingPanel"); }, "SettingPanel"},
    {"ControlsPage", "MainMenu", [](LayoutTest& t) { t.Show("ControlsPanel"); }, "ControlsPanel"},
    {"DrivingPage", "MainMenu", [](LayoutTest& t) { t.Show("DrivingPanel"); }, "DrivingPanel"},
    {"ExitDialog", "MainMenu", [](LayoutTest& t) { t.Show("ExitPanel"); }, "ExitPanel"},
    // With the coin store's gold paint shown beside the five colours.
    {"GarageVehicles", "PlayerSelection", [](LayoutTest& t) { t.Show("ColorGold"); }},
    // Past the first item, where the "<" shows too.
    {"GarageSecondVehicle", "PlayerSelection",
     [](LayoutTest& t) { t.engine.FindObjectOfType<PlayerSelecionController>()->Next(); }},
    {"GarageSecondAnimal", "PlayerSelection",
     [](LayoutTest& t) {
         auto& g = *t.engine.FindObjectOfType<PlayerSelecionController>();
         g.Play();
         g.NextAnimal();
     }},
    {"GarageVehicleBuy", "PlayerSelection", [](LayoutTest& t) { t.Show("BuyPlayerPanel"); },
     "BuyPlayerPanel"},
    {"GarageAnimals", "PlayerSelection",
     [](LayoutTest& t) { t.engine.FindObjectOfType<PlayerSelecionController>()->Play(); }},
    {"GarageAnimalBuy", "PlayerSelection",
     [](LayoutTest& t) {
         t.engine.FindObjectOfType<PlayerSelecionController>()->Play();
         t.Show("AnimalBuyPlayerPanel");
         t.Show("AnimalBuyWithIapButton");
     },
     "AnimalBuyPlayerPanel"},
    {"LevelModes", "LevelSelection", nullptr},
    {"LevelEnvironments", "LevelSelection",
     [](LayoutTest& t) {
         t.Hide("ModeSelectionPanel");
         t.Show("EnvironmentSelectionPanel");
     }},
    {"LevelList1", "LevelSelection",
     [](LayoutTest& t) {
         t.Hide("ModeSelectionPanel");
         t.Show("LevelSelectionPanel1");
         ShowRecords(t);
     }},
    {"LevelList2", "LevelSelection",
     [](LayoutTest& t) {
         t.Hide("ModeSelectionPanel");
         t.Show("LevelSelectionPanel2");
         ShowRecords(t);
     }},
    {"LevelTimeTrialTracks", "LevelSelection", GhostsOnEveryTrack, "TimeTrialPanel"},
    {"LevelCups", "LevelSelection",
     [](LayoutTest& t) {
         t.engine.Service<eng::SettingsStore>().SetInt(cups::Key(1, Difficulty::Normal), 3);
         t.Hide("ModeSelectionPanel");
         t.Show("CupPanel");
     },
     "CupPanel"},
    {"MainMenuDailyDone", "MainMenu",
     [](LayoutTest& t) {
         t.engine.Service<eng::SettingsStore>().SetInt(daily::kDoneKey, 99991231);
         t.Hide("DailyCard");
         t.Show("DailyCard");  // read again
     }},
    {"RaceTimeTrial", "Gameplay", nullptr, nullptr,
     [](LayoutTest& t) { RacePlan::Of(t.engine).kind = RacePlan::Kind::TimeTrial; }},
    {"RaceTimeTrialFinished", "Gameplay", FinishAsPlayer, "CompletePanel",
     [](LayoutTest& t) { RacePlan::Of(t.engine).kind = RacePlan::Kind::TimeTrial; }},
    {"RaceCupStandings", "Gameplay", FinishAsPlayer, "CompletePanel",
     [](LayoutTest& t) { StartCup(t, false); }},
    {"RaceCupTrophy", "Gameplay", FinishAsPlayer, "TrophyPanel", [](LayoutTest& t) { StartCup(t, true); }},
    {"RaceLeaveCup", "Gameplay",
     [](LayoutTest& t) {
         t.race().Pause();
         t.race().Home();
     },
     "LeaveCupPanel", [](LayoutTest& t) { StartCup(t, false); }},
    {"RaceDailyWon", "Gameplay", FinishAsPlayer, "CompletePanel",
     [](LayoutTest& t) {
         auto& prefs = *PlayerPrefsController::instance(t.engine);
         RacePlan::Of(t.engine).StartDaily(prefs, daily::Make(20270104, content::LoadRaceData().daily));
     }},
    {"Race", "Gameplay", nullptr},
    {"RaceLastLap", "Gameplay", [](LayoutTest& t) { t.Show("LastLapNotice"); }},
    // Every notice up at once as a first race's tip comes: they stack, none over another, and the
    // tip waits.
    {"RaceAllNoticesAndATip", "Gameplay",
     [](LayoutTest& t) {
         for (const char* notice : {"TipPanel", "RespawnNotice", "WrongWay", "LastLapNotice"}) t.Show(notice);
         t.run.RunFrames(1);
     }},
    {"RaceLeftHanded", "Gameplay", [](LayoutTest& t) { Arrange(t, {.leftHanded = true}); }},
    {"RaceLarge", "Gameplay", [](LayoutTest& t) { Arrange(t, {.largeButtons = true}); }},
    {"RaceAutoAccelerate", "Gameplay", [](LayoutTest& t) { Arrange(t, {.autoAccelerate = true}); }},
    {"RaceAllAssistsLeftHandedLarge", "Gameplay",
     [](LayoutTest& t) {
         Arrange(t, {.autoAccelerate = true,
                     .easyDrift = true,
                     .steeringAssist = true,
                     .leftHanded = true,
                     .largeButtons = true});
     }},
    {"RacePaused", "Gameplay", [](LayoutTest& t) { t.race().Pause(); }, "PausePanel"},
    {"RaceWon", "Gameplay", [](LayoutTest& t) { t.race().completePanel->SetActive(true); }, "CompletePanel"},
    {"RaceFailed", "Gameplay", [](LayoutTest& t) { t.race().failedPanel->SetActive(true); }, "FailedPanel"},
    {"MainMenuReadOnlySave", "MainMenu", nullptr, nullptr, ReadOnlySave},
    {"GarageReadOnlySave", "PlayerSelection", nullptr, nullptr, ReadOnlySave},
    {"LevelModesReadOnlySave", "LevelSelection", nullptr, nullptr, ReadOnlySave},
    {"RaceReadOnlySave", "Gameplay", nullptr, nullptr, ReadOnlySave},
    {"RewardedVideo", "PlayerSelection",
     [](LayoutTest& t) { eng::ads::VideoPanel::Show(t.engine, {}, nullptr); },
     eng::ads::VideoPanel::kObjectName},
};

// The ways out of a pause or a result stay centred under what is above them whichever are
// shown: a cup's race has no Retry, and its Home is not left off to one side.
TEST_F(LayoutTest, TheWaysOutStayCentredWhenACupHidesRetry) {
    struct Case {
        const char* name;
        bool cup;
        const char* panel;
        std::vector<const char*> row;  // shown, left to right
    };
    const Case cases[] = {
        {"a race paused", false, "PausePanel", {"HomeButton", "RetryButton"}},
        {"a cup's race paused", true, "PausePanel", {"HomeButton"}},
        {"a race won", false, "CompletePanel", {"NextButton", "HomeButton", "RetryButton"}},
        {"a cup's race won", true, "CompletePanel", {"NextButton", "HomeButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open({c.name, "Gameplay", nullptr, nullptr, [&](LayoutTest& t) {
                  if (c.cup)
                      StartCup(t, false);
                  else
                      RacePlan::Of(t.engine).kind = RacePlan::Kind::Race;
              }});
        if (std::string_view(c.panel) == "PausePanel")
            race().Pause();
        else
            FinishAsPlayer(*this);
        run.RunFrames(2);
        const eng::Transform& panel = Any(c.panel).transform();
        ASSERT_TRUE(panel.object().activeInHierarchy());
        const float middle = Any(std::string(c.panel) == "PausePanel" ? "ResumeButton" : "Title")
                                 .GetComponent<eng::UiRect>()
                                 ->ScreenRect()
                                 .center()
                                 .x;
        float left = 1e9f, right = -1e9f;
        std::vector<std::string> shown;
        for (const char* name : {"NextButton", "HomeButton", "RetryButton"}) {
            const eng::Transform* t = panel.Find(name);
            if (!t || !t->object().activeSelf()) continue;
            shown.emplace_back(name);
            const eng::Rect r = t->object().GetComponent<eng::UiRect>()->ScreenRect();
            left = std::min(left, r.min.x);
            right = std::max(right, r.max.x);
        }
        EXPECT_EQ(shown, std::vector<std::string>(c.row.begin(), c.row.end()));
        EXPECT_NEAR((left + right) / 2, middle, 1.0f) << "the row's middle";
    }
}

// A dialog takes the screen: no word of the screen behind is drawn over its dim, through its box
// the words behind it are gone (less than a tenth of them shows), and beside it they are dimmed.
TEST_F(LayoutTest, ADialogHidesTheScreenBehindIt) {
    struct Case {
        View view;
        const char* root;
        bool wordsBehind;  // the screen has words where the box comes
        float around;      // the most of a word behind that shows through the dim beside the box
    };
    const Case cases[] = {
        {{"Settings", "MainMenu", [](LayoutTest& t) { t.Show("SettingPanel"); }},
         "SettingPanel",
         true,
         0.45f},
        {{"ExitDialog", "MainMenu", [](LayoutTest& t) { t.Show("ExitPanel"); }}, "ExitPanel", false, 0.45f},
        {{"StoreNotEnoughCoins", "MainMenu", [](LayoutTest& t) { OpenStorePanel(t, "NotEnough"); }},
         "NotEnough",
         true,
         0.45f},
        {{"RaceLeaveCup", "Gameplay",
          [](LayoutTest& t) {
              t.race().Pause();
              t.race().Home();
          },
          nullptr, [](LayoutTest& t) { StartCup(t, false); }},
         // Over the pause panel's own buttons: those must not read as choices of the dialog.
         "LeaveCupPanel",
         true,
         0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.name);
        Open(c.view);
        run.RunSeconds(0.3);  // the dim has faded in
        const eng::SceneObject& root = Any(c.root);
        ASSERT_TRUE(root.activeInHierarchy());
        const eng::Rect screen = root.GetComponent<eng::UiRect>()->ScreenRect();
        const eng::Rect box = Any(std::string(c.root) + "Box").GetComponent<eng::UiRect>()->ScreenRect();
        const eng::Color dim = root.GetComponent<eng::Image>()->color;
        std::vector<eng::UiDrawItem> items;
        engine.Service<eng::UiSystem>().BuildDrawList(items);
        // The dim is the dialog's first quad: the whole screen in its colour.
        size_t first = items.size();
        for (size_t i = 0; i < items.size() && first == items.size(); ++i) {
            const eng::UiDrawItem& d = items[i];
            if (d.kind == eng::UiDrawItem::Kind::Quad && d.rect.min == screen.min &&
                d.rect.max == screen.max && std::abs(d.color.a - dim.a) < 1e-3f && !d.texture)
                first = i;
        }
        ASSERT_LT(first, items.size()) << "the dialog's dim is drawn";
        int behind = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const eng::UiDrawItem& d = items[i];
            if (d.kind != eng::UiDrawItem::Kind::Text || d.label.empty()) continue;
            const std::string name = d.text->object().name();
            const bool mine = d.text->transform().IsChildOf(root.transform());
            if (i > first) {
                // Only the dialog, and the line about saving that stays over everything.
                EXPECT_TRUE(mine || name == "SaveStatusText") << name << " is drawn over the dialog";
                continue;
            }
            const eng::Vec2 at = d.rect.center();
            const bool inBox = at.x > box.min.x && at.x < box.max.x && at.y > box.min.y && at.y < box.max.y;
            behind += inBox;
            float through = 1;
            for (size_t j = i + 1; j < items.size(); ++j) {
                const eng::UiDrawItem& q = items[j];
                if (q.kind == eng::UiDrawItem::Kind::Quad && !q.texture && at.x > q.rect.min.x &&
                    at.x < q.rect.max.x && at.y > q.rect.min.y && at.y < q.rect.max.y)
                    through *= 1 - q.color.a;
            }
            if (inBox) {
                EXPECT_LT(through, 0.1f) << name << " shows through the dialog";
            } else {
                EXPECT_LE(through, c.around) << name << " shows bright beside the dialog";
            }
        }
        if (c.wordsBehind) {
            EXPECT_GT(behind, 0) << "the screen behind has words where the box is";
        }
    }
}

// The name over the turntable stays clear of what stands on it (a vehicle, or an animal seated in
// its kart) as the table turns, at every screen shape; the box round each mesh is the measure.
TEST_F(LayoutTest, TheTurntablesNameStaysClearOfItsModel) {
    Open({"Garage", "PlayerSelection", nullptr});
    auto& garage = *engine.FindObjectOfType<PlayerSelecionController>();
    auto& ui = engine.Service<eng::UiSystem>();
    const eng::Camera& camera = *eng::Camera::Main(engine);
    eng::Transform& table = engine.Find("Turntable")->transform();
    auto expectClear = [&](const std::string& what) {
        for (const Screen& screen : kScreens) {
            ui.SetScreenSize(screen.size);
            eng::Rect model{eng::Vec2(1e9f), eng::Vec2(-1e9f)};
            for (eng::MeshRenderer* r : engine.FindObjectsOfType<eng::MeshRenderer>()) {
                if (!r->transform().IsChildOf(table) || !r->mesh) continue;
                const eng::Bounds& b = r->mesh->bounds();
                for (int corner = 0; corner < 8; ++corner) {
                    const eng::Vec3 local{corner & 1 ? b.max().x : b.min().x,
                                          corner & 2 ? b.max().y : b.min().y,
                                          corner & 4 ? b.max().z : b.min().z};
                    const eng::Vec3 at =
                        camera.WorldToScreenPoint(r->transform().TransformPoint(local), screen.size);
                    model.min = glm::min(model.min, eng::Vec2(at));
                    model.max = glm::max(model.max, eng::Vec2(at));
                }
            }
            for (const Printed& p : PrintedThings(nullptr)) {
                if (p.name != "ModelName") continue;
                EXPECT_FALSE(Overlap(p.ink, model)) << what << " reaches its name on the " << screen.name;
            }
        }
    };
    for (size_t v = 0; v < garage.players.size(); ++v, garage.Next())
        for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
            table.SetLocalRotation(eng::math::Euler(0, yaw, 0));
            run.RunFrames(1);
            expectClear("vehicle " + std::to_string(v) + " at " + std::to_string(int(yaw)) + " degrees");
        }
    garage.SelectPlayer();
    for (size_t a = 0; a < garage.animals.size(); ++a, garage.NextAnimal())
        for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
            table.SetLocalRotation(eng::math::Euler(0, yaw, 0));
            run.RunFrames(1);
            expectClear("animal " + std::to_string(a) + " at " + std::to_string(int(yaw)) + " degrees");
        }
}

// The upgrade figures beside the garage's bars stay clear of the turntable's disc at every screen
// shape.
TEST_F(LayoutTest, TheUpgradeFiguresStayClearOfTheTurntable) {
    Open({"Garage", "PlayerSelection", nullptr});
    auto& ui = engine.Service<eng::UiSystem>();
    const eng::Camera& camera = *eng::Camera::Main(engine);
    eng::SceneObject& table = *engine.Find("Turntable");
    const eng::MeshRenderer& disc = *table.GetComponent<eng::MeshRenderer>();
    const eng::Bounds& b = disc.mesh->bounds();
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        ui.SetScreenSize(screen.size);
        // The disc's rim, top and bottom (its box's corners reach well beyond it).
        eng::Rect shown{eng::Vec2(1e9f), eng::Vec2(-1e9f)};
        const float radius = (b.max().x - b.min().x) / 2;
        for (int step = 0; step < 36; ++step)
            for (const float y : {b.min().y, b.max().y}) {
                const float a = glm::radians(10.0f * static_cast<float>(step));
                const eng::Vec3 local{b.center.x + radius * std::cos(a), y,
                                      b.center.z + radius * std::sin(a)};
                const eng::Vec3 at =
                    camera.WorldToScreenPoint(table.transform().TransformPoint(local), screen.size);
                shown.min = glm::min(shown.min, eng::Vec2(at));
                shown.max = glm::max(shown.max, eng::Vec2(at));
            }
        int figures = 0;
        for (const Printed& p : PrintedThings(nullptr)) {
            if (!p.name.ends_with("Effect")) continue;
            ++figures;
            EXPECT_FALSE(Overlap(p.ink, shown)) << p.name << " lies on the turntable";
        }
        EXPECT_EQ(figures, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<View>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
