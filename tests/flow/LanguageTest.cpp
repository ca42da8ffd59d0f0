// Every text a player can see has its English, and an English screen shows no Chinese: each
// screen is built and taken through its panels, dialogs and race states, and every label on it
// (shown or waiting in a hidden panel) is looked up in the game's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/data/Texts.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/MenuScenes.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/RaceScene.h"
#include "control/Item.h"
#include "control/ItemCaster.h"
#include "control/RaceRoute.h"
#include "flow/GameplayController.h"
#include "flow/MainMenuController.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextTable.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "progress/PlayerPrefsController.h"
#include "progress/PlayerSelecionController.h"
#include "progress/RacePlan.h"
#include "screens/RaceTips.h"
#include "support/WholeGame.h"

namespace {

class LanguageTest : public ::testing::Test {
public:
    eng::Engine engine;
    eng::HeadlessRunner run{engine};
    eng::ScriptedInput* input = nullptr;
    // Each text seen, with where it was first seen.
    std::map<std::string, std::string> seen;
    // Labels drawn in English that still had CJK characters, or that do not fit their rect.
    std::vector<std::string> drawnChinese;
    std::vector<std::string> overflowing;
    std::shared_ptr<eng::Font> font = eng::Font::Default();

    void SetUp() override {
        input = test::StartWholeGame(engine, run);
        PlayerPrefsController::instance(engine)->ShowLanguage("en");
    }

    PlayerPrefsController& prefs() { return *PlayerPrefsController::instance(engine); }
    GameplayController& race() { return *GameplayController::instance(engine); }

    void Open(const std::string& scene, double seconds = 0.5) {
        engine.scenes().Load(scene);
        run.RunSeconds(seconds);
        ASSERT_EQ(engine.scenes().activeScene(), scene);
    }
    void Race(int mode, double seconds) {
        prefs().currentLevel = 1;
        prefs().currentMode = mode;
        prefs().currentEnvironment = 1;
        prefs().currentPlayer = 1;
        prefs().currentAnimal = 1;
        Open("Gameplay", seconds);
    }
    // Every label of the scene now, hidden ones included, and what the screen draws.
    void Collect(const std::string& where) {
        run.RunFrames(1);
        for (eng::Text* t : engine.FindObjectsOfType<eng::Text>(true))
            if (!t->text.empty()) seen.emplace(t->text, where + " / " + t->object().name());
        std::vector<eng::UiDrawItem> drawn;
        engine.Service<eng::UiSystem>().BuildDrawList(drawn);
        for (const eng::UiDrawItem& d : drawn) {
            if (d.kind != eng::UiDrawItem::Kind::Text) continue;
            const std::string label(d.label);
            if (eng::HasCjk(label)) drawnChinese.push_back(where + ": " + label);
            const int px = static_cast<int>(std::lround(d.pixelFontSize));
            size_t start = 0;
            while (start <= label.size()) {
                const size_t end = std::min(label.find('\n', start), label.size());
                const float width =
                    font->MeasureWidth(std::string_view(label).substr(start, end - start), px);
                if (width > d.rect.size().x + 1)
                    overflowing.push_back(where + ": \"" + label + "\" is " + std::to_string(width) +
                                          " px wide in " + std::to_string(d.rect.size().x) + " (" +
                                          d.text->object().name() + ")");
                start = end + 1;
            }
        }
    }
    // The player's kart carried to just before the finish line, then over it.
    void FinishAsPlayer() {
        eng::SceneObject& kart = *race().player;
        auto& progress = *kart.GetComponent<Torvane::RouteProgress>();
        progress.ResetTo(progress.route->finishProgress() - 2);
        kart.transform().SetPosition(engine.Find("Finish")->transform().position() + eng::Vec3(0, 0.8f, 0));
        run.RunSeconds(3);
    }
    // The time trial, a cup's first and last race and its dialogs, the day's challenge on the menu
    // (to do and done) and in its race.
    void WalkRaceModes() {
        RacePlan& plan = RacePlan::Of(engine);
        plan.kind = RacePlan::Kind::TimeTrial;
        Race(2, 5);
        Collect("Time trial");
        FinishAsPlayer();
        Collect("Time trial finished");
        plan.kind = RacePlan::Kind::TimeTrial;
        Race(2, 5);
        Collect("Time trial against the ghost");
        FinishAsPlayer();
        Collect("Time trial finished against the ghost");

        const content::RaceData& data = content::LoadRaceData();
        plan.StartCup(prefs(), 2, data.cups.cups[1]);
        prefs().currentPlayer = 1;
        Open("Gameplay", 5);
        FinishAsPlayer();
        Collect("Cup race won");
        race().Home();  // asks first
        run.RunFrames(2);
        Collect("Cup left midway");
        plan.cupRace = plan.scoredRaces = static_cast<int32_t>(plan.cupLevels.size()) - 1;
        Open("Gameplay", 5);
        FinishAsPlayer();
        Collect("Cup over");

        Open("MainMenu");
        Collect("MainMenu, the day's challenge");
        engine.FindObjectOfType<MainMenuController>()->PlayDaily();
        run.RunSeconds(5);
        FinishAsPlayer();
        Collect("The day's challenge raced");
        Open("MainMenu");
        Collect("MainMenu, the day's challenge done");
    }
    void Show(const std::string& name) {
        for (eng::UiRect* r : engine.FindObjectsOfType<eng::UiRect>(true))
            if (r->object().name() == name) r->object().SetActive(true);
    }
};

TEST_F(LanguageTest, EveryTextOfEveryScreenHasItsEnglishAndEnglishScreensShowNoChinese) {
    Open("Splash", 0.2);
    Collect("Splash");

    Open("MainMenu");
    Collect("MainMenu");
    auto& menu = *engine.FindObjectOfType<MainMenuController>();
    for (const char* answer : {"0", "1"}) {
        menu.InitQuDao(answer);
        Collect(std::string("MainMenu, service button ") + answer);
    }
    for (const char* panel : {"SettingPanel", "ControlsPanel", "ExitPanel", "StorePanel"}) {
        Show(panel);
        Collect(std::string("MainMenu ") + panel);
    }
    // A price in the store's dialogs, without coins and with them.
    engine.Find("ShopItem0Lock")->GetComponent<eng::Button>()->Click();
    Collect("MainMenu NotEnough");
    prefs().AddTotalCoins(100000);
    engine.Find("ShopItem0Lock")->GetComponent<eng::Button>()->Click();
    Collect("MainMenu SureToBuy");

    Open("PlayerSelection");
    Collect("PlayerSelection vehicles");
    auto& garage = *engine.FindObjectOfType<PlayerSelecionController>();
    garage.Play();
    Collect("PlayerSelection animals");
    for (const char* panel : {"BuyPlayerPanel", "AnimalBuyPlayerPanel"}) {
        Show(panel);
        Collect(std::string("PlayerSelection ") + panel);
    }
    // The rewarded video over the garage, with its countdown.
    engine.Find("AddMoneyButton")->GetComponent<eng::Button>()->Click();
    run.RunSeconds(0.5);
    Collect("PlayerSelection rewarded video");

    Open("LevelSelection");
    for (const char* panel : {"EnvironmentSelectionPanel", "LevelSelectionPanel1", "LevelSelectionPanel2",
                              "TimeTrialPanel", "CupPanel"}) {
        Show(panel);
        Collect(std::string("LevelSelection ") + panel);
    }

    // Level mode: the countdown, the race with its first tip, paused early and late, lost.
    Race(2, 1.5);
    Collect("Race countdown");
    run.RunSeconds(4);
    Collect("Race");
    // Driven by keys: the touch buttons hide and a line gives the missile keys.
    input->PressKey(eng::Key::UpArrow);
    run.RunFrames(2);
    Collect("Race driven by keys");
    input->ReleaseKey(eng::Key::UpArrow);
    race().Pause();
    Collect("Race paused");
    race().Resume();
    race().timePassed = race().rules.endRewardSeconds + 1;
    race().Pause();
    Collect("Race paused after a minute");
    race().Resume();
    race().gameFail();
    run.RunSeconds(3);
    Collect("Race lost");
    // Won; then free mode ended early, which gives how far round it got.
    Race(2, 5);
    race().gameComplete();
    run.RunSeconds(3);
    Collect("Race won");
    Race(1, 5);
    race().gameFail();
    run.RunSeconds(3);
    Collect("Free mode ended");

    WalkRaceModes();

    const std::shared_ptr<const eng::TextTable> english = content::EnglishTexts();
    for (const auto* tips : {screens::FirstRaceTips::kTips, screens::FirstRaceTips::kTouchTips,
                             screens::FirstRaceTips::kPadTips})
        for (int i = 0; i < 4; ++i) seen.emplace(tips[i], "the first race's tips");
    for (const char* tip : screens::FirstRaceTips::kAutoGasFirstTips)
        seen.emplace(tip, "the first race's tips");
    // The walk reached the states whose texts are made at run time.
    auto any = [&](const std::string& start) {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const auto& s) { return s.first.starts_with(start); });
    };
    for (const char* made :
         {"跳过", "用时 ", "进度 ", "第 ", "联系客服", "更多精彩", "升级花费 : ", "1 追踪 ", "幽灵 ",
          "与幽灵相差 ", "本场积分 +", "疾风杯 · ", "奖励 : 2000 · 挑战", "今日已完成"})
        EXPECT_TRUE(any(made)) << "no text starting \"" << made << "\" was seen";
    for (const auto& [text, where] : seen) {
        const std::optional<std::string> found = english->Find(text);
        if (!found) {
            ADD_FAILURE() << "no English for \"" << text << "\" (" << where << ")";
            continue;
        }
        EXPECT_FALSE(eng::HasCjk(*found))
            << "\"" << text << "\" is \"" << *found << "\" in English (" << where << ")";
    }
    for (const std::string& d : drawnChinese) ADD_FAILURE() << "drawn in Chinese on an English screen: " << d;
    for (const std::string& o : overflowing) ADD_FAILURE() << "wider than its place: " << o;
}

// The Chinese race screen draws no English word: the held item (none, or one of each kind) shows
// as its picture, the clock as digits; only units and key names (one letter) are Latin.
TEST_F(LanguageTest, TheChineseRaceScreenDrawsNoEnglishWord) {
    prefs().ShowLanguage("zh");
    Race(2, 5);
    auto& caster = *race().player->GetComponent<Torvane::ItemCaster>();
    const auto& items = engine.FindObjectOfType<Torvane::ItemManager>()->items;
    ASSERT_FALSE(items.empty());
    const std::set<std::string> allowed = {"km"};
    auto check = [&](const std::string& held) {
        SCOPED_TRACE(held);
        run.RunFrames(2);
        std::vector<eng::UiDrawItem> drawn;
        engine.Service<eng::UiSystem>().BuildDrawList(drawn);
        int texts = 0;
        for (const eng::UiDrawItem& d : drawn) {
            if (d.kind != eng::UiDrawItem::Kind::Text) continue;
            ++texts;
            const std::string label(d.label);
            std::string word;
            for (size_t i = 0; i <= label.size(); ++i) {
                const char c = i < label.size() ? label[i] : ' ';
                if (std::isalpha(static_cast<unsigned char>(c))) {
                    word += c;
                    continue;
                }
                EXPECT_TRUE(word.size() <= 1 || allowed.contains(word))
                    << "\"" << label << "\" (" << d.text->object().name() << ")";
                word.clear();
            }
        }
        EXPECT_GT(texts, 5) << "the race screen's labels were drawn";
    };
    check("nothing held");
    for (const auto& item : items) {
        caster.GiveItem(item.get(), 1, true);
        check(item->itemName);
    }
}

// With no language stored the game shows its screens as they are written, in Chinese, unless the
// system asks for English: a Chinese locale and the C or empty locale a bare desktop (or a build
// machine) runs under must not fall back to the English table.
TEST(SystemLanguageTest, TheScreensAreChineseUnlessTheSystemIsEnglish) {
    struct Case {
        const char* locale;
        bool english;
    } cases[] = {
        {"", false}, {"C", false}, {"C.UTF-8", false}, {"zh_CN.UTF-8", false}, {"en_US.UTF-8", true}};
    std::optional<std::string> saved[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    const std::string play = "开始游戏";
    const std::string english = content::EnglishTexts()->Translate(play);
    ASSERT_NE(english, play);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("locale \"") + c.locale + "\"");
        setenv("LC_ALL", c.locale, 1);
        setenv("LC_MESSAGES", "", 1);
        setenv("LANG", "", 1);
        eng::Engine engine;
        eng::HeadlessRunner run{engine};
        test::StartWholeGame(engine, run);
        engine.scenes().Load("MainMenu");
        run.RunSeconds(0.3);
        std::vector<eng::UiDrawItem> drawn;
        engine.Service<eng::UiSystem>().BuildDrawList(drawn);
        std::set<std::string> labels;
        for (const eng::UiDrawItem& d : drawn)
            if (d.kind == eng::UiDrawItem::Kind::Text) labels.emplace(d.label);
        EXPECT_EQ(labels.count(play), c.english ? 0u : 1u);
        EXPECT_EQ(labels.count(english), c.english ? 1u : 0u);
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace
